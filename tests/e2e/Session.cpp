#include "Session.h"

#include "net/httplib.h"

#include <QTreeWidget>
#include <cstdlib>

namespace {

QJsonObject Make(const std::string &id, const std::string &metaType, const std::string &title) {
    QJsonObject o;
    o[QStringLiteral("id")] = QString::fromStdString(id);
    o[QStringLiteral("meta_type")] = QString::fromStdString(metaType);
    o[QStringLiteral("title")] = QString::fromStdString(title);
    return o;
}

}  // namespace

QJsonObject Folder(const std::string &id, const QJsonArray &children, const std::string &title) {
    QJsonObject o = Make(id, "Folder", title);
    o[QStringLiteral("children")] = children;
    return o;
}

QJsonObject Method(const std::string &id, const std::string &source, const std::string &title) {
    QJsonObject o = Make(id, "DTML Method", title);
    o[QStringLiteral("source")] = QString::fromStdString(source);
    return o;
}

QJsonObject Document(const std::string &id, const std::string &source, const std::string &title) {
    QJsonObject o = Make(id, "DTML Document", title);
    o[QStringLiteral("source")] = QString::fromStdString(source);
    return o;
}

QJsonObject Other(const std::string &id, const std::string &metaType, int size, const std::string &title) {
    QJsonObject o = Make(id, metaType, title);
    o[QStringLiteral("size")] = size;
    return o;
}

QJsonObject Root(const QJsonArray &children) {
    QJsonObject o;
    o[QStringLiteral("children")] = children;
    return o;
}

std::vector<QJsonObject> OwnRequests(ZopeDouble &zope) {
    std::vector<QJsonObject> out;
    for (const auto &v : zope.Requests()) {
        const QJsonObject r = v.toObject();
        if (r[QStringLiteral("headers")].toObject()[QStringLiteral("Accept")].toString() == QStringLiteral("*/*"))
            out.push_back(r);
    }
    return out;
}

std::string RequestLine(const QJsonObject &r) {
    std::string line = r[QStringLiteral("method")].toString().toStdString() + " " +
                       r[QStringLiteral("path")].toString().toStdString();
    const QString m = r[QStringLiteral("xmlrpc_method")].toString();
    if (!m.isEmpty())
        line += " " + m.toStdString();
    return line;
}

std::vector<std::string> QuilletRequests(ZopeDouble &zope) {
    std::vector<std::string> out;
    for (const QJsonObject &r : OwnRequests(zope))
        out.push_back(RequestLine(r));
    return out;
}

void SessionTest::SetUp() {
    ASSERT_TRUE(Temp.isValid());
    const std::string dir = Temp.path().toStdString();
    if (const char *t = std::getenv("TEMP")) {
        HadTemp = true;
        SavedTemp = t;
    }
    setenv("TEMP", dir.c_str(), 1);
    setenv("QUILLET_KEY_FILE", (dir + "/key").c_str(), 1);
    HttpClearCookies();
    Answers = std::make_unique<TTestPrompts>();
    CreateWindows(dir + "/settings.ini");
}

void SessionTest::TearDown() {
    DestroyWindows();
    Answers.reset();
    Server.reset();
    if (HadTemp)
        setenv("TEMP", SavedTemp.c_str(), 1);
    else
        unsetenv("TEMP");
}

ZopeDouble &SessionTest::Zope(const ZopeDouble::Options &options) {
    if (!Server)
        Server = std::make_unique<ZopeDouble>(options);
    return *Server;
}

void SessionTest::PointSettingsAt(int port, const std::string &user, const std::string &password) {
    Settings->Hostname->setText(QStringLiteral("127.0.0.1"));
    Settings->Port->setText(QString::number(port));
    Settings->TheObject->setText(QStringLiteral("/"));
    Settings->Username->setText(QString::fromStdString(user));
    Settings->Password->setText(QString::fromStdString(password));
}

void SessionTest::Connect() {
    ZopeDouble &zope = Zope();
    PointSettingsAt(zope.Port(), zope.Opts().User, zope.Opts().Password);
    MainForm->ConnectToServer();
}

QTreeWidgetItem *SessionTest::Node(const std::string &path) const { return MainForm->NodeByPath(path); }

std::vector<std::string> SessionTest::Captions(QTreeWidgetItem *node) const {
    std::vector<std::string> out;
    if (!node)
        return out;
    for (int i = 0; i < node->childCount(); ++i)
        out.push_back(node->child(i)->text(0).toStdString());
    return out;
}

TItem *SessionTest::Record(const std::string &path) const {
    QTreeWidgetItem *n = Node(path);
    return n ? RecordOf(n) : nullptr;
}

QTreeWidgetItem *SessionTest::SelectPath(const std::string &path) {
    QTreeWidgetItem *n = Node(path);
    if (n)
        MainForm->Select(n);
    return n;
}
