#pragma once
// Editing sources end to end, against the Zope double: what the editing
// tests share.

#include "Session.h"

#include "forms/Colors.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_TextFiles.h"
#include "forms/Quillet_TheEditor.h"
#include "lib/Errors.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "net/xmlrpclib.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cmath>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

namespace edittest {

inline const std::string kNoSource = "no source available or error executing the editor";
inline const std::string kCloseQuestion =
    "Text has changed and is not yet saved. Do you want to save it before closing ?";

inline QJsonObject Probe() { return Document("QuilletProbe", ProbeText()); }

// A server tree that keeps the probe in the root, as a connected server has.
inline QJsonObject Served(QJsonArray children) {
    children.append(Probe());
    return Root(children);
}


// The paths that were sent a DTML source since the log was last reset:
// by manage_edit over XML-RPC, by PUT over plain HTTP.
inline std::vector<std::string> EditedPaths(ZopeDouble &zope) {
    std::vector<std::string> out;
    const QString store = zope.SpeaksXmlRpc() ? QStringLiteral("manage_edit") : QString();
    for (const auto &v : zope.Requests()) {
        const QJsonObject r = v.toObject();
        if (zope.SpeaksXmlRpc() ? r[QStringLiteral("xmlrpc_method")].toString() == store
                                : r[QStringLiteral("method")].toString() == QStringLiteral("PUT"))
            out.push_back(QUrl::fromPercentEncoding(r[QStringLiteral("path")].toString().toUtf8()).toStdString());
    }
    return out;
}

// An object's source on the server with the line ends an XML-RPC store
// leaves (CR LF and a lone CR as LF), whichever way the client stored it:
// a PUT keeps them exactly (HttpCoreTest checks that).
inline std::optional<std::string> StoredSource(ZopeDouble &zope, const std::string &path) {
    std::optional<std::string> text = zope.Source(path);
    if (text && !zope.SpeaksXmlRpc())
        text = XmlLineEnds(*text);
    return text;
}

// Local date-times in seconds, the watcher's clock.
inline double LocalSeconds(double days) { return (days - 25569.0) * 86400.0; }
inline double Days(double localSeconds) { return localSeconds / 86400.0 + 25569.0; }

inline void SetLocalMTime(const std::string &path, double localSeconds) {
    const time_t near = time_t(localSeconds);
    struct tm local {};
    localtime_r(&near, &local);
    const double unixSeconds = localSeconds - double(local.tm_gmtoff);
    timespec times[2];
    times[0].tv_sec = time_t(std::floor(unixSeconds));
    times[0].tv_nsec = long((unixSeconds - std::floor(unixSeconds)) * 1e9);
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline std::string FileText(const std::string &path) { return FileExists(path) ? ReadFileBytes(path) : std::string(); }

inline std::vector<std::string> FileLines(const std::string &path) {
    std::vector<std::string> out;
    const std::string text = FileText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline void WriteScript(const std::string &path, const std::string &body) {
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

}  // namespace edittest

using namespace edittest;

class EditTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Dir = Temp.path().toStdString();
        // Steps of the watcher's clock, all in the past: a hand-out in the
        // middle of one two-second step, saves later in it or in the next.
        const double now = LocalSeconds(DateTimeNow());
        StepStart = std::floor((now - 60) / 2) * 2;
    }

    void UseOutsideEditor(const std::string &program) {
        MainForm->Bench.Settings.EditBy = TEditBy::Exe;
        MainForm->Bench.Settings.EditorExecutable = program;
    }

    std::string WorkFile(uint64_t serial) const {
        return MainForm->WorkDir + "/" + MainForm->RecordTable().Find(serial)->EditFile;
    }

    // The record's last hand-out is put in the middle of a step long past,
    // so that saves can be placed before or after it.
    void HandedOutAt(uint64_t serial) { MainForm->RecordTable().Find(serial)->LastOpened = Days(StepStart + 1.0); }

    // An editor's save: new content and a modification time relative to the
    // hand-out's step (1.5: the same step, 2.5: the next one).
    void SaveFile(const std::string &file, const std::string &text, double offset = 2.5) {
        WriteFileBytes(file, text);
        SetLocalMTime(file, StepStart + offset);
    }

    // Hands the object to the outside editor and returns its record's serial.
    uint64_t OpenOutside(const std::string &path) {
        QTreeWidgetItem *node = Node(path);
        EXPECT_NE(node, nullptr) << path;
        if (!node)
            return 0;
        EXPECT_EQ(MainForm->EditSource(node), 0) << path;
        return RecordOf(node)->Serial;
    }

    // Opens the object in a built-in editor window by double click.
    TTheEditor *OpenInWindow(const std::string &path) {
        if (!SelectPath(path))
            return nullptr;
        MainForm->TreeViewDblClick();
        for (TTheEditor *w : MainForm->Editors)
            if (w->ObjectPath == path)
                return w;
        return nullptr;
    }

    // What typing or pasting does: the box reports a change by the user.
    static void Type(TTheEditor *w, const std::string &text) {
        w->Memo->selectAll();
        w->Memo->insertPlainText(QString::fromStdString(text));
    }

    static void Key(TTheEditor *w, int key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->Memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->Memo, &release);
    }

    void ExpandFolder(const std::string &path) {
        ASSERT_NE(SelectPath(path), nullptr) << path;
        MainForm->TreeViewDblClick();
    }

    std::string Dir;
    double StepStart = 0;
};

// ---------------------------------------------------------------------------
// The built-in editor
