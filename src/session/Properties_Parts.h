#pragma once
// What the files of the properties share and nothing else uses:
// Properties.cpp reads them over XML-RPC and makes the changes either way,
// Properties_Http.cpp reads them over plain HTTP (the Properties form,
// PROPFIND) and posts the changes as the form does, and
// Properties_Parts.cpp holds the rules both follow for values and answers.

#include "lib/PropertySheet.h"
#include "net/RpcValue.h"
#include "net/httplib.h"
#include "session/ZopeSession.h"

#include <string>
#include <utility>
#include <vector>

// OFS/PropertyManager.py: a property without a mode key has the default "wd".
const char *const kDefaultMode = "wd";

// A value as text, a sequence's items one to a line.
std::string ValueText(const TRpcValue &value);
bool IsString(const TRpcValue *v);
// Why an answer to a change is no success; empty when the server took it.
std::string ChangeFailure(int status, TTransferFault fault, const std::string &answer, bool overHttp);
// Whether a boolean's text means true.
bool TrueText(const std::string &value);

// Over plain HTTP.
TPropertySheet ReadOverHttp(TZopeSession &session, const std::string &path, TPropertySheet sheet);
// A form post of fields to path/method; why it was no success, or empty.
std::string PostOverHttp(TZopeSession &session, const std::string &path, const std::string &method,
                         const std::vector<std::pair<std::string, std::string>> &fields, const std::string &what);
// A value as a form field takes it.
std::string FieldValue(const std::string &type, const std::string &value);
