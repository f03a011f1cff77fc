#include "support/RealZope.h"

#include "lib/WorkFiles.h"

#include <cstdlib>
#include <string>

RealZope &RealZope::Instance() {
    static RealZope zope;
    return zope;
}

RealZope::RealZope() {
    std::string address;
    const char *named = std::getenv("QUILLET_REAL_ZOPE");
    const char *dir = std::getenv("QUILLET_REAL_ZOPE_DIR");
    if (named && *named) {
        address = named;
    } else if (dir && *dir) {
        if (ReadWholeFile(std::string(dir) + "/address", address) != TReadState::Ok) {
            Reason = std::string("the real Zope of this run did not start (no ") + dir + "/address)";
            return;
        }
    } else {
        Reason = "no real Zope in this run (QUILLET_REAL_ZOPE_DIR and QUILLET_REAL_ZOPE unset)";
        return;
    }
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r' || address.back() == ' '))
        address.pop_back();
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        Reason = "not host:port: " + address;
        return;
    }
    HostName = address.substr(0, colon);
    PortNumber = std::atoi(address.c_str() + colon + 1);
    if (PortNumber <= 0) {
        PortNumber = 0;
        Reason = "not host:port: " + address;
    }
}
