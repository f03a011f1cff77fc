#pragma once
// The one rule for the paths of objects in the tree: a path is the ids
// from the root down, each after a "/" ("" or "/" for the root as the
// settings name it).

#include <string>

// "/" + id below the parent's path, a leading pair of slashes reduced to
// one: the child of "/" is "/id", of "" is "/id", of "/a" is "/a/id".
std::string ChildPath(const std::string &parentPath, const std::string &id);

// The id a path ends in: what follows its last "/" (the whole path when it
// has none).
std::string PathId(const std::string &path);

// The address of the probe in a folder, joined as the program has always
// sent it: the folder's path, "/" and the probe's id, with no slash
// reduced ("//QuilletProbe" in the root "/"), so that servers and their
// logs see the requests they always saw.
std::string ProbePathIn(const std::string &folderPath);
