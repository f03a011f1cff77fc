// Requests the user stops: each call runs on a worker thread, and a hook
// that stops it ends the operation there, with nothing sent after it.

#include "CoreFixture.h"

#include "lib/ProbeLib.h"

#include <chrono>
#include <thread>

namespace {

const std::string kStopped = "the request was stopped.";

}  // namespace

TEST_F(CoreTest, AStoppedCallEndsItsOperationAndNothingIsSentAfterIt_DoubleOnly) {
    struct Case {
        const char *name;
        ZopeDouble::Options options;
        bool learned;                                  // a source was fetched before: the server's way is known
        std::string hangs;                            // the path whose next request never gets an answer
        std::function<std::string(TZopeSession &)> run;   // the operation; what it said
        std::string said;
        std::vector<std::string> requests;            // everything the server saw, the stopped one last
    };
    ZopeDouble::Options oldZope;
    oldZope.OldZope = true;
    const std::vector<Case> cases = {
        {"a listing", {}, false, "/a/QuilletProbe",
         [](TZopeSession &s) {
             const TListing l = s.List("/a");
             return l.Result == xrOk ? std::string("listed") : l.Why;
         },
         kStopped, {"GET /a/QuilletProbe"}},
        {"a store", {}, false, "/a/m",
         [](TZopeSession &s) { return s.StoreText("/a/m", "mine", "T").Why; }, kStopped,
         {"POST /a/m manage_edit"}},
        // A Page Template goes by PUT, on the worker as every request.
        {"a Page Template's store", {}, false, "/a/pt",
         [](TZopeSession &s) { return s.StoreText("/a/pt", "<p>mine</p>", "", "Page Template").Why; }, kStopped,
         {"PUT /a/pt"}},
        // Its first request asks the object's history.
        {"the check before a store", {}, true, "/a/m/manage_change_history",
         [](TZopeSession &s) {
             const TServerCheck c = s.CheckServer("/a/m", "DTML Method");
             return c.Read ? std::string("read") : c.Why;
         },
         kStopped, {"GET /a/m/manage_change_history?first_transaction:int=0&last_transaction:int=1"}},
        {"a fetch from an old server", oldZope, true, "/a/m",
         [](TZopeSession &s) {
             const TSource f = s.FetchSource("/a/m", "DTML Method");
             return f.Result == xrOk ? std::string("fetched") : f.Why;
         },
         kStopped, {"POST /a/m document_src"}},
        // document_src stopped: manage_DAVget is not tried instead.
        {"the first fetch from a new server", {}, false, "/a/m",
         [](TZopeSession &s) {
             const TSource f = s.FetchSource("/a/m", "DTML Method");
             return f.Result == xrOk ? std::string("fetched") : f.Why;
         },
         kStopped, {"POST /a/m document_src"}},
        // Looking for the probe stopped: nothing is installed, nothing listed.
        {"connecting", {}, false, "/",
         [](TZopeSession &s) {
             const TConnectOutcome c = s.Connect("/");
             return c.Listing.Result == xrOk ? std::string("listed") : c.Problem;
         },
         "Cancelled", {"POST / objectIds"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpClearCookies();
        ZopeDouble zope(c.options);
        zope.Load(Root({Document("QuilletProbe", ProbeText()), Folder("a", {Method("m", "theirs", "T"), PageTemplate("pt", "<p>theirs</p>")})}));
        TZopeSession session;
        session.WorkDir = Session.WorkDir;
        session.Begin(ServerFor(zope));
        if (c.learned)
            ASSERT_EQ(session.FetchSource("/a/m", "DTML Method").Result, xrOk);
        zope.ResetLog();
        zope.Craft(c.hangs, "", ZopeDouble::TCraft::Hang);
        int waits = 0;
        session.Hooks.Wait = [&](TTransferJob &job) {
            ++waits;
            // Stopped once it has hung for a while, as a user would.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_FALSE(job.Done());
            EXPECT_TRUE(session.CallRunning());
            job.Stop();
        };
        EXPECT_EQ(c.run(session), c.said);
        EXPECT_EQ(waits, 1);
        EXPECT_TRUE(session.Stopped());
        EXPECT_FALSE(session.CallRunning());
        EXPECT_EQ(QuilletRequests(zope), c.requests);
        EXPECT_EQ(zope.Source("/a/m"), "theirs");
        EXPECT_EQ(zope.Source("/a/pt"), "<p>theirs</p>");

        // The next call goes out as usual.
        session.Hooks.Wait = nullptr;
        EXPECT_EQ(session.List("/a").Result, xrOk);
        EXPECT_FALSE(session.Stopped());
    }
}

TEST_F(CoreTest, WithoutAWaitHookACallWaitsForItsWorkerAndStopCallEndsIt_DoubleOnly) {
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("a")}));
    Connect();
    Zope().Craft("/a/QuilletProbe", "", ZopeDouble::TCraft::Hang);
    // Another thread stops it, as the window's Stop command would.
    std::thread stopper([this] {
        while (!Session.CallRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Session.StopCall();
    });
    const TListing listing = Session.List("/a");
    stopper.join();
    EXPECT_NE(listing.Result, xrOk);
    EXPECT_EQ(listing.Why, kStopped);
    EXPECT_EQ(Session.Http.Fault, TTransferFault::Cancelled);
}
