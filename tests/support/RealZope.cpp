#include "support/RealZope.h"

#include "lib/WorkFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

RealZope &RealZope::Instance() {
    static RealZope zope;
    return zope;
}

RealZope::RealZope() {
    const char *fromEnv = std::getenv("QUILLET_REAL_ZOPE");
    Script = fromEnv && *fromEnv ? fromEnv : QUILLET_REAL_ZOPE_SCRIPT;
    if (::access(Script.c_str(), X_OK) != 0) {
        Reason = "no real Zope here (" + Script + ")";
        return;
    }
    char pattern[] = "/tmp/quillet-real-zope-XXXXXX";
    if (!::mkdtemp(pattern)) {
        Reason = "no directory for the instance";
        return;
    }
    Dir = pattern;
    FILE *out = ::popen(("'" + Script + "' start '" + Dir + "/instance' 2>&1").c_str(), "r");
    if (!out) {
        Reason = "real-zope did not start";
        return;
    }
    char line[512];
    std::string said;
    while (std::fgets(line, sizeof line, out)) {
        const std::string text = line;
        if (text.rfind("PORT ", 0) == 0)
            PortNumber = std::atoi(text.c_str() + 5);
        else
            said += text;
    }
    ::pclose(out);
    if (PortNumber == 0)
        Reason = "real-zope gave no port: " + said;
}

RealZope::~RealZope() {
    if (!Dir.empty()) {
        const std::string stop = "'" + Script + "' stop '" + Dir + "/instance' >/dev/null 2>&1";
        if (std::system(stop.c_str()) != 0)
            std::fprintf(stderr, "real-zope: stopping %s failed\n", Dir.c_str());
        std::system(("rm -rf '" + Dir + "'").c_str());
    }
}
