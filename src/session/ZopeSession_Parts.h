#pragma once
// What the session's own files share and nothing else uses: reading a form
// post's answer and an XML-RPC answer's values.

#include "net/httplib.h"
#include "session/ZopeSession.h"

#include <string>
#include <vector>

// Why Zope did not do what a form post asked (the end of a sentence),
// empty when it did: the page (200), nothing (204), or a redirect to a
// management page of its own.
std::string FormFailure(int status, const std::string &body, TTransferFault fault, const std::string &location);

// The values of an answer; the reader's code.
int32_t ReadValues(std::string answer, std::vector<std::string> &values, const TCallHooks &hooks);

// The If header that names a lock's token for the object at path, tagged
// with the object's address: a lock that ran out and was taken by someone
// else meanwhile fails the condition (412) instead of letting an untagged
// stale token past it, as Zope does.
std::string LockCondition(const TServer &server, const std::string &path, const std::string &token);
