#pragma once
// A real Zope 5.13 on loopback for the tests that check Quillet against
// the real server as well as against the double: started once per test
// program with the workplace's real-zope script (users admin/admin and
// viewer/viewer), stopped at the program's end.  Where the script is not
// there (a user's clone of the project), Available() is false and the
// tests skip.

#include <string>

class RealZope {
public:
    // The one server of this program, started on first use.
    static RealZope &Instance();
    bool Available() const { return PortNumber != 0; }
    int Port() const { return PortNumber; }
    // Why it is not available, for the skip message.
    const std::string &Why() const { return Reason; }
    ~RealZope();

private:
    RealZope();
    std::string Script, Dir, Reason;
    int PortNumber = 0;
};
