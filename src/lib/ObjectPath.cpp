/*
 * Builds and splits object paths purely as text, without checking ids or trimming trailing
 * slashes.
 */
#include "lib/ObjectPath.h"

#include "lib/ProbeLib.h"

std::string ChildPath(const std::string &parentPath, const std::string &id) {
    std::string path = parentPath + "/" + id;
    // An empty parent and id give just "/", so the size is tested before path[1].
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/')
        path.erase(0, 1);
    return path;
}

std::string PathId(const std::string &path) {
    const size_t slash = path.rfind('/');
    // A path ending in "/" gives an empty id.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProbePathIn(const std::string &folderPath) { return folderPath + "/" + kProbeId; }
