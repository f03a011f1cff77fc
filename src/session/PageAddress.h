#pragma once
// Which object of the tree a page in the browser view shows: the page's
// address taken apart as the server's publisher would walk it.

#include "net/Server.h"

#include <optional>
#include <string>
#include <vector>

// The ids from the tree's root (rootPath, as the settings give it) down to
// the object whose page address is: empty for the root itself.  Nothing
// when the address is not a plain http page of this server (host and
// port), or lies outside the root.  The path's %XX escapes are decoded
// before it is split at its slashes, as the server does; empty segments
// (double slashes) and "." go, ".." steps back, the query and fragment are
// left aside, and a management page ("manage", "manage_main",
// "manage_workspace", "manage_propertiesForm", ...) stands for its object.
std::optional<std::vector<std::string>> PageObjectIds(const std::string &address, const TServer &server,
                                                       const std::string &rootPath);

// The %XX escapes of an address's path decoded, as the server decodes them;
// a "%" not followed by two hexadecimal digits stays as it is.
std::string PercentDecoded(const std::string &text);
