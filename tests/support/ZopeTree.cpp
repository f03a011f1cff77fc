/*
 * Builds the JSON trees that the Zope test double loads and turns its request log into short lines
 * a test can compare. Each kind of object starts from Make, which sets the keys common to them,
 * and then adds its own; Folder and Root nest the finished nodes as children. On the way back,
 * OwnRequests picks entries by their Accept header, RequestLine writes one entry as text, and
 * QuilletRequests chains the two in log order. No state is kept between calls.
 */
#include "support/ZopeTree.h"

#include <QByteArray>
#include <QString>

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

// The size is stated by the caller and no content goes with it, so a test can claim any size
// without making the bytes.
QJsonObject Other(const std::string &id, const std::string &metaType, int size, const std::string &title) {
    QJsonObject o = Make(id, metaType, title);
    o[QStringLiteral("size")] = size;
    return o;
}

QJsonObject PageTemplate(const std::string &id, const std::string &text, const std::string &title) {
    QJsonObject o = Make(id, "Page Template", title);
    o[QStringLiteral("source")] = QString::fromStdString(text);
    o[QStringLiteral("content_type")] = QStringLiteral("text/html");
    return o;
}

QJsonObject PythonScript(const std::string &id, const std::string &body, const std::string &params,
                         const std::string &title) {
    QJsonObject o = Make(id, "Script (Python)", title);
    o[QStringLiteral("source")] = QString::fromStdString(body);
    o[QStringLiteral("params")] = QString::fromStdString(params);
    return o;
}

// The content goes under exactly one of two keys, "data" or "data_b64", so a reader must look for
// both.
QJsonObject FileObject(const std::string &id, const std::string &data, const std::string &contentType,
                       const std::string &title) {
    QJsonObject o = Make(id, "File", title);
    // JSON carries text; bytes that are no UTF-8 go as base64.
    const QByteArray bytes = QByteArray::fromStdString(data);
    // Decoding puts a replacement character where bytes are not valid UTF-8, so encoding again
    // gives the same bytes only if nothing was lost. The single byte FF comes back as EF BF BD,
    // differs, and is sent as the base64 text "/w==".
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        o[QStringLiteral("data")] = text;
    else
        o[QStringLiteral("data_b64")] = QString::fromLatin1(bytes.toBase64());
    o[QStringLiteral("content_type")] = QString::fromStdString(contentType);
    return o;
}

QJsonObject Root(const QJsonArray &children) {
    QJsonObject o;
    o[QStringLiteral("children")] = children;
    return o;
}

QJsonObject Property(const std::string &id, const std::string &type, const QJsonValue &value) {
    QJsonObject o;
    o[QStringLiteral("id")] = QString::fromStdString(id);
    o[QStringLiteral("type")] = QString::fromStdString(type);
    o[QStringLiteral("value")] = value;
    return o;
}

// The node is taken by value, so the caller's own stays as it was. A second call replaces the
// earlier properties and does not add to them.
QJsonObject WithProperties(QJsonObject node, const QJsonArray &properties) {
    node[QStringLiteral("properties")] = properties;
    return node;
}

std::vector<QJsonObject> OwnRequests(ZopeDouble &zope) {
    std::vector<QJsonObject> out;
    for (const auto &v : zope.Requests()) {
        const QJsonObject r = v.toObject();
        // An entry without headers or without Accept reads as an empty string here, so it is left
        // out and raises no error.
        if (r[QStringLiteral("headers")].toObject()[QStringLiteral("Accept")].toString() == QStringLiteral("*/*"))
            out.push_back(r);
    }
    return out;
}

std::string RequestLine(const QJsonObject &r) {
    std::string line = r[QStringLiteral("method")].toString().toStdString() + " " +
                       r[QStringLiteral("path")].toString().toStdString();
    // A request without this key gives an empty string, and its line then ends after the path.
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

std::string CssOfSize(size_t n) {
    std::string text;
    for (int line = 0; text.size() < n; ++line)
        text += "p.l" + std::to_string(line) + " { margin: 0 }\n";
    text.resize(n);
    return text;
}
