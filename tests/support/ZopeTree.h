#pragma once
// Trees for the Zope test double and Quillet's requests in its log.

#include "support/ZopeDouble.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>
#include <vector>

// A JSON tree node for ZopeDouble::Load.
QJsonObject Folder(const std::string &id, const QJsonArray &children = {}, const std::string &title = "");
QJsonObject Method(const std::string &id, const std::string &source = "", const std::string &title = "");
QJsonObject Document(const std::string &id, const std::string &source = "", const std::string &title = "");
QJsonObject Other(const std::string &id, const std::string &metaType, int size, const std::string &title = "");
// A Page Template with its text; a Script (Python) with its body and
// parameters; a File with its data and content type.
QJsonObject PageTemplate(const std::string &id, const std::string &text, const std::string &title = "");
QJsonObject PythonScript(const std::string &id, const std::string &body, const std::string &params = "",
                         const std::string &title = "");
QJsonObject FileObject(const std::string &id, const std::string &data, const std::string &contentType,
                       const std::string &title = "");
QJsonObject Root(const QJsonArray &children);
// A style sheet of exactly n bytes, each line numbered: a File's text as
// large as a case needs (Zope streams one of 64 KiB or more).
std::string CssOfSize(size_t n);
// A property for WithProperties: {"id": ..., "type": ..., "value": ...}.
QJsonObject Property(const std::string &id, const std::string &type, const QJsonValue &value);
// The node with these properties after its kind's own (a Folder's title).
QJsonObject WithProperties(QJsonObject node, const QJsonArray &properties);

// Quillet's own requests in the double's log: the browser view's carry
// another Accept header.
std::vector<QJsonObject> OwnRequests(ZopeDouble &zope);
// A request as "GET /a/QuilletProbe" or "POST /a manage_edit".
std::string RequestLine(const QJsonObject &request);
// Quillet's own requests as such lines.
std::vector<std::string> QuilletRequests(ZopeDouble &zope);
