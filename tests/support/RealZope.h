#pragma once
// The real Zope of this test run, for the tests that check Quillet against
// the real server as well as against the double: a CTest fixture starts it
// once per run (users admin/admin and viewer/viewer) and leaves its address
// in $QUILLET_REAL_ZOPE_DIR/address; QUILLET_REAL_ZOPE=host:port names a
// running one instead.  Without either, Available() is false and the tests
// skip.  The run's real servers are a Zope 5.13 with XML-RPC on and the
// newest one with XML-RPC off (real_zope and real_zope_http).

#include <string>

class RealZope {
public:
    static RealZope &Instance();
    bool Available() const { return PortNumber != 0; }
    const std::string &Host() const { return HostName; }
    int Port() const { return PortNumber; }
    // "host:port".
    std::string Address() const { return HostName + ":" + std::to_string(PortNumber); }
    // The server answers XML-RPC (asked once, as the client asks: a POST
    // of text/xml is a 400 "Unsupported request type" where it is off).
    bool XmlRpc();
    // Why it is not available, for the skip message.
    const std::string &Why() const { return Reason; }

private:
    RealZope();
    std::string HostName, Reason;
    int PortNumber = 0;
    int Answers = -1;   // XmlRpc(): not yet asked
};
