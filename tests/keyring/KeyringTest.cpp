// The keyring unit against a real Secret Service (gnome-keyring in a
// D-Bus session of each case's own), and against the ways a desktop can
// lack one.

#include "KeyringSession.h"

#include "lib/Keyring.h"
#include "lib/StringLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// Names make a failed comparison readable. The switch has no default, so a compiler can warn when
// a new status is not handled.
const char *StatusName(TKeyringStatus status) {
    switch (status) {
    case TKeyringStatus::Ok:
        return "Ok";
    case TKeyringStatus::NotFound:
        return "NotFound";
    case TKeyringStatus::NoService:
        return "NoService";
    case TKeyringStatus::Locked:
        return "Locked";
    case TKeyringStatus::Refused:
        return "Refused";
    }
    return "?";
}

const TKeyringEntry kAdmin{"zope.example", "8080", "admin"};

// Whether a library whose file name begins with name is mapped into this
// process.
bool Mapped(const std::string &name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + name) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// A program that never asks the keyring does not load libsecret (nor GIO
// with it): the first call does.  First in this file, so that it is also
// the first case when the whole program runs at once.
TEST(Keyring, itsLibraryIsLoadedByTheFirstCall) {
    ASSERT_TRUE(InKeyringSession());
    ASSERT_FALSE(Mapped("libsecret-1.so"));
    EXPECT_EQ(KeyringLookup(kAdmin).Status, TKeyringStatus::NotFound);
    EXPECT_TRUE(Mapped("libsecret-1.so"));
}

TEST(Keyring, entriesAreKeptApartByHostPortAndUser_replacedInPlace_andDeletedOneByOne) {
    ASSERT_TRUE(InKeyringSession());
    struct Case {
        TKeyringEntry Entry;
        std::string Password;
    };
    // Each later row differs from kAdmin in just one attribute, so a look-up that ignored port,
    // host or user would return the wrong password.
    const std::vector<Case> cases{{kAdmin, "s3cret pa$$ word"},
                                  {{"zope.example", "8081", "admin"}, "other port"},
                                  {{"other.example", "8080", "admin"}, "other host"},
                                  {{"zope.example", "8080", "editor"}, "other user"}};
    // All are stored before any is read; a store that matched too loosely would overwrite an
    // earlier entry and show up below.
    for (const Case &c : cases)
        ASSERT_TRUE(KeyringStore(c.Entry, c.Password).Ok()) << KeyringLabel(c.Entry);
    for (const Case &c : cases) {
        SCOPED_TRACE(KeyringLabel(c.Entry));
        const TKeyringAnswer found = KeyringLookup(c.Entry);
        EXPECT_TRUE(found.Ok()) << found.Reason;
        EXPECT_EQ(found.Password, c.Password);
        // Where a user's own tools look for it.
        EXPECT_EQ(SecretToolLookup(c.Entry), c.Password);
        // The whole list must be this one line, so a duplicate entry fails as well.
        EXPECT_EQ(SecretToolLabels(c.Entry), "Quillet: " + c.Entry.UserName + "@" + c.Entry.Host + ":" +
                                                 c.Entry.Port + "\n");
    }

    // Storing again replaces the entry rather than adding one.
    ASSERT_TRUE(KeyringStore(kAdmin, "changed").Ok());
    EXPECT_EQ(KeyringLookup(kAdmin).Password, "changed");
    EXPECT_EQ(SecretToolLabels(kAdmin), "Quillet: admin@zope.example:8080\n");

    const TKeyringAnswer deleted = KeyringDelete(kAdmin);
    EXPECT_TRUE(deleted.Ok()) << deleted.Reason;
    EXPECT_EQ(SecretToolLookup(kAdmin), "");
    // Both calls run before the loop body. Deleting what is already gone has to answer just like
    // looking it up.
    for (const auto &answer : {KeyringLookup(kAdmin), KeyringDelete(kAdmin)}) {
        EXPECT_EQ(answer.Status, TKeyringStatus::NotFound);
        EXPECT_EQ(answer.Reason, "no password for admin@zope.example:8080 in the keyring.");
    }
    // Starts at 1 because cases[0] is kAdmin, deleted above; the others must have survived.
    for (size_t i = 1; i < cases.size(); ++i)
        EXPECT_EQ(KeyringLookup(cases[i].Entry).Password, cases[i].Password) << KeyringLabel(cases[i].Entry);
}

TEST(Keyring, anEntryMadeByHandWithTheSameAttributesIsFound) {
    ASSERT_TRUE(InKeyringSession());
    // Made without KeyringStore, so the look-up can rely on nothing but the attributes that
    // secret-tool was given.
    SecretToolStore(kAdmin, "typed in a terminal");
    const TKeyringAnswer found = KeyringLookup(kAdmin);
    EXPECT_TRUE(found.Ok()) << found.Reason;
    EXPECT_EQ(found.Password, "typed in a terminal");
    EXPECT_TRUE(KeyringDelete(kAdmin).Ok());
    EXPECT_EQ(SecretToolLookup(kAdmin), "");
}

// A desktop without a usable Secret Service: every call says so, at once or
// after its time-out, and asks the user nothing.
struct TFault {
    const char *Name;
    // Runs inside the test process, so a changed environment variable is seen by the keyring calls
    // that follow.
    std::function<void()> Make;
    TKeyringStatus Store, Lookup, Delete;
    // What the reasons begin with; the rest is D-Bus's own words.
    std::string StoreReason, LookupReason, DeleteReason;
};

// Cases are named by their fault, also in CTest's list.
void PrintTo(const TFault &fault, std::ostream *out) { *out << fault.Name; }

// TearDown also runs after a failed assertion. A daemon left stopped by SIGSTOP would not act on a
// SIGTERM until continued; for the other faults the signal changes nothing that matters.
class KeyringFault : public ::testing::TestWithParam<TFault> {
protected:
    void TearDown() override { ContinueKeyringDaemon(); }
};

// Makes the fault once, then stores, looks up and deletes the same entry in that order. With no
// keyring to store in, the store is refused, and so the two later calls find nothing.
TEST_P(KeyringFault, everyCallSaysWhy_andNothingIsAsked) {
    ASSERT_TRUE(InKeyringSession());
    const TFault &fault = GetParam();
    fault.Make();

    struct Call {
        const char *Name;
        std::function<TKeyringAnswer()> Run;
        TKeyringStatus Expected;
        std::string Reason;
    };
    for (const Call &call : std::vector<Call>{
             {"store", [] { return KeyringStore(kAdmin, "pw"); }, fault.Store, fault.StoreReason},
             {"lookup", [] { return KeyringLookup(kAdmin); }, fault.Lookup, fault.LookupReason},
             {"delete", [] { return KeyringDelete(kAdmin); }, fault.Delete, fault.DeleteReason}}) {
        SCOPED_TRACE(call.Name);
        const TKeyringAnswer answer = call.Run();
        EXPECT_STREQ(StatusName(answer.Status), StatusName(call.Expected)) << answer.Reason;
        // Only the beginning is compared. kNoBus, for example, ends at the opening bracket, and
        // the text after it may vary.
        EXPECT_EQ(answer.Reason.substr(0, call.Reason.size()), call.Reason);
        EXPECT_EQ(answer.Password, "");
    }
    // Asked once after all three calls, since the prompt log covers the whole session.
    EXPECT_FALSE(KeyringAskedForPrompt());
}

namespace {

// These strings and kAdmin have to stand above kFaults, which copies the strings while the file's
// globals are initialized in order.
const std::string kNoBus = "no D-Bus session bus (";
const std::string kNoService = "no Secret Service on the session bus (";
const std::string kNoAnswer = "the Secret Service did not answer within 5 seconds.";
const std::string kLocked = "the keyring is locked.";
const std::string kMissing = "no password for admin@zope.example:8080 in the keyring.";

const TFault kFaults[] = {
    {"noSessionBus",
     [] {
         // Removing the address alone is not enough: D-Bus can also find a bus through a socket in
         // XDG_RUNTIME_DIR or start one by way of DISPLAY. HOME serves as a directory without such
         // a socket.
         unsetenv("DBUS_SESSION_BUS_ADDRESS");
         unsetenv("DISPLAY");
         setenv("XDG_RUNTIME_DIR", GetEnvVar("HOME").c_str(), 1);
     },
     TKeyringStatus::NoService, TKeyringStatus::NoService, TKeyringStatus::NoService, kNoBus, kNoBus, kNoBus},
    {"busAddressPointsNowhere", [] { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1); },
     TKeyringStatus::NoService, TKeyringStatus::NoService, TKeyringStatus::NoService, kNoBus, kNoBus, kNoBus},
    {"noSecretServiceOnTheBus", [] { EndKeyringDaemon(); }, TKeyringStatus::NoService,
     TKeyringStatus::NoService, TKeyringStatus::NoService, kNoService, kNoService, kNoService},
    {"serviceDoesNotAnswer", [] { StopKeyringDaemon(); }, TKeyringStatus::NoService, TKeyringStatus::NoService,
     TKeyringStatus::NoService, kNoAnswer, kNoAnswer, kNoAnswer},
    {"keyringLocked",
     [] {
         // The entry has to exist before the lock, so that Locked is told apart from NotFound. A
         // failed assertion leaves only this lambda, not the test.
         ASSERT_TRUE(KeyringStore(kAdmin, "before the lock").Ok());
         LockLoginKeyring();
     },
     TKeyringStatus::Locked, TKeyringStatus::Locked, TKeyringStatus::Locked, kLocked, kLocked, kLocked},
    {"noKeyringToStoreIn", [] { ReplaceWithEmptyKeyringDaemon(); }, TKeyringStatus::Refused,
     TKeyringStatus::NotFound, TKeyringStatus::NotFound, "the Secret Service has no default keyring.", kMissing,
     kMissing},
};

}  // namespace

// The fault's name becomes the last part of the test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Desktops, KeyringFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<TFault> &info) { return info.param.Name; });

// The prompt check above can see a prompt: libsecret's own look-up, which
// unlocks what it finds, makes the keyring ask.
TEST(Keyring, aLookupThatUnlocksWouldAsk) {
    ASSERT_TRUE(InKeyringSession());
    ASSERT_TRUE(KeyringStore(kAdmin, "before the lock").Ok());
    LockLoginKeyring();
    EXPECT_EQ(KeyringLookup(kAdmin).Status, TKeyringStatus::Locked);
    // Must hold before the next step: a prompt logged earlier would make the final check pass
    // without showing anything.
    ASSERT_FALSE(KeyringAskedForPrompt());
    CommandOutput("secret-tool search --unlock program Quillet 2>&1");
    EXPECT_TRUE(KeyringAskedForPrompt());
}
