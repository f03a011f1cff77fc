// Fetches and stores a 1 MB DTML source through the session, as the editor
// windows do (worker thread, the window's wait, reading, unescaping,
// escaping, digests), each time next to the plain request of the same
// method and body timed with libcurl alone, in the same run: the ratio is
// what Quillet adds to the wire.
//
// Each timed request starts after the same short pause.  The server is a
// process of its own on the same processors, and goes on with an answer of
// a megabyte for some milliseconds after its last byte went out; a request
// sent at once would wait for that, and the one timed second would be
// charged for the one timed first.

#include "bench/bench_sources.h"
#include "bench/bench_parts.h"

#include "app/Quillet_Main.h"
#include "net/xmlrpclib.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <thread>
#include <ctime>
#include <unistd.h>
#include <vector>


// Each benchmark pairs a plain request with the same work done through the session or workbench,
// one sample of each per run, so that drift in the server's speed falls on both sides. A timing is
// a Pause, a restart of the timer, the call, then Ms into a vector of milliseconds. Medians are
// printed once the runs of a set have passed; a failure instead ends the benchmark with 1 and a
// success gives 0. All of them lean on the main window, which must exist with its session
// connected, and on the shared User and Password of the plain requests.
std::string BenchSourceText(size_t wireBytes) {
    // DTML as sites hold it: markup, entities, prose and a few letters
    // beyond ASCII.
    const std::string block =
        "<dtml-var standard_html_header>\n<h2><dtml-var title_or_id></h2>\n"
        "<p>Our caf\xc3\xa9 serves cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e &amp; coffee from seven until late; "
        "ask at the counter for the day's cakes, or order ahead by telephone.</p>\n"
        "<dtml-in objectValues><li><a href=\"&dtml-absolute_url;\">&dtml-title_or_id;</a></li></dtml-in>\n"
        "<dtml-var standard_html_footer>\n";
    // Measured after escaping, since that is the form the store sends. The text is one block
    // repeated, so its size on the wire is taken as a multiple of this one.
    const size_t blockOnWire = EscapeMarkup(block).size();
    // The manage_edit call around it, with room to spare.
    const size_t frame = BuildMethodCall({"manage_edit", "", "T"}).size() + 16;
    std::string text;
    size_t onWire = frame;
    // Adds whole blocks while the next one still fits, so the result can fall short of the limit
    // by less than a block. With a frame of 300, a block of 700 and a limit of 2000, the count
    // goes 300, 1000, 1700 and stops, as 2400 would be too much: two blocks. A limit below the
    // frame and one block gives an empty text.
    while (onWire + blockOnWire <= wireBytes) {
        text += block;
        onWire += blockOnWire;
    }
    return text;
}

namespace {

// Times a session's store and fetch of the DTML source at path, each right
// after the plain request it stands for (plainStore and plainFetch give
// false when theirs failed), and prints the medians.
int TimeStoreAndFetch(TZopeSession &session, const std::string &path, const std::string &text, int runs,
                      const std::function<bool()> &plainStore, const std::function<bool()> &plainFetch) {
    // One sample a run goes into each, in the order plain store, session store, plain fetch,
    // session fetch. Both stores write the same text to the same object, so either fetch finds it
    // there.
    std::vector<double> plainFetches, quilletFetches, plainStores, quilletStores;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        Pause();
        t.start();
        if (!plainStore())
            return 1;
        plainStores.push_back(Ms(t));
        Pause();
        t.restart();
        // The title must be the one in the plain store's body, so that both requests carry the
        // same data.
        if (!session.StoreText(path, text, "T").Stored())
            return 1;
        quilletStores.push_back(Ms(t));

        Pause();
        t.restart();
        if (!plainFetch())
            return 1;
        plainFetches.push_back(Ms(t));
        Pause();
        t.restart();
        // The clock is read right after the fetch and before the comparison below, so comparing up
        // to a megabyte of text is not charged to the session.
        const TSource source = session.FetchSource(path, "DTML Method");
        quilletFetches.push_back(Ms(t));
        // The whole text is compared, which also shows that escaping on the way out and unescaping
        // on the way in cancel each other.
        if (source.Result != xrOk || source.Text != text) {
            std::fprintf(stderr, "the source did not come back as stored\n");
            return 1;
        }
    }
    Print("fetch", plainFetches, quilletFetches);
    Print("store", plainStores, quilletStores);
    return 0;
}

}  // namespace

// Measures over the main window's own session, whatever protocol it is on, against plain XML-RPC
// posts.
int BenchSources(int port, const std::string &path, const std::string &text, int runs) {
    TZopeSession &session = MainForm->Session;
    // The first fetch learns how the server serves sources.
    if (session.FetchSource(path, "DTML Method").Result != xrOk) {
        std::fprintf(stderr, "no source at %s\n", path.c_str());
        return 1;
    }
    // Both bodies are built before any clock starts. The plain side is thus charged for the wire
    // alone, while the session's time includes escaping the text on every store.
    const std::string fetchBody = BuildMethodCall({"manage_DAVget"});
    const std::string storeBody = BuildMethodCall({"manage_edit", EscapeMarkup(text), "T"});
    std::printf("Fetching and storing a source of %zu bytes (%zu on the wire when stored), %d runs: median "
                "(min-max)\n",
                text.size(), storeBody.size(), runs);
    // A plain store counts as done when the answer is not empty. A plain fetch is judged by length
    // only: its answer wraps the source in XML, so it must be at least as long as the text itself.
    return TimeStoreAndFetch(
        session, path, text, runs, [&] { return !PlainPost(port, path, storeBody).empty(); },
        [&] { return PlainPost(port, path, fetchBody).size() >= text.size(); });
}

// Works on a session of its own, begun with a copy of the main window's server in which just the
// protocol differs, so the main window's connection stays as it was.
int BenchHttpSources(int port, const std::string &path, const std::string &text, int runs) {
    TZopeSession session;
    TServer server = MainForm->Session.Server();
    server.Protocol = TProtocol::Http;
    session.Begin(server);
    // The folder listing has to succeed before the source is asked for. Both happen outside the
    // timed runs, so the cost of connecting is in no sample.
    if (session.Connect("/").Listing.Result != xrOk || session.FetchSource(path, "DTML Method").Result != xrOk) {
        std::fprintf(stderr, "no source at %s over HTTP\n", path.c_str());
        return 1;
    }
    std::printf("The same over plain HTTP (GET manage_DAVget, PUT), %d runs: median (min-max)\n", runs);
    // PUT sends the text as it is, with no escaping. Status 204 is the answer for an object that
    // was there and got replaced, so the object at path must exist beforehand.
    return TimeStoreAndFetch(
        session, path, text, runs, [&] { return PlainRequest("PUT", port, path, text, "text/html").Status == 204; },
        [&] {
            return PlainRequest("GET", port, path + "/manage_DAVget", {}, "text/plain").Body.size() >= text.size();
        });
}

// Compares three ways to store the same text in one object: a bare PUT, a check and a store, and
// the same two steps held inside a lock.
int BenchLockedStore(int port, const std::string &path, const std::string &text, int runs) {
    TZopeSession &session = MainForm->Session;
    if (session.FetchSource(path, "Page Template").Result != xrOk) {
        std::fprintf(stderr, "no source at %s\n", path.c_str());
        return 1;
    }
    std::printf("A checked store of a Page Template of %zu bytes, %d runs: median (min-max)\n", text.size(), runs);
    std::vector<double> plain, unlocked, locked;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        Pause();
        t.start();
        // This PUT goes past the session, which therefore has to fetch the source again, untimed,
        // before its own check can match what the server holds.
        if (PlainRequest("PUT", port, path, text, "text/html").Status != 204)
            return 1;
        plain.push_back(Ms(t));
        // The store reads back what it stored: the next check finds no
        // change of theirs.
        session.FetchSource(path, "Page Template");
        Pause();
        t.restart();
        // The check comes first and the store is sent only if the check could read the server's
        // state; both are within the one timing.
        if (!session.CheckServer(path, "Page Template").Read || !session.StoreText(path, text, "", "Page Template").Stored())
            return 1;
        unlocked.push_back(Ms(t));
        Pause();
        t.restart();
        // The timing covers four steps: lock, check, store and unlock. The lock is handed to the
        // store, which writes to an object that is locked at that moment.
        const TStoreLock lock = session.LockForStore(path, "Page Template");
        // Without a token neither the check nor the store is tried, and the run counts as failed.
        const bool stored = !lock.Token.empty() && session.CheckServer(path, "Page Template").Read &&
                            session.StoreText(path, text, "", "Page Template", "", lock).Stored();
        // The unlock stands first in the condition so that it runs even when the store failed.
        // With the operands swapped, a failed store would leave the object locked on the server.
        if (!session.UnlockAfterStore(path, lock).Done() || !stored)
            return 1;
        locked.push_back(Ms(t));
    }
    Print("checked", plain, unlocked);
    Print("locked", plain, locked);
    // Both figures compare medians: 20 ms without the lock and 30 ms with it print as 10.0 ms a
    // store and 1.50x.
    const TFigures u = Of(unlocked), l = Of(locked);
    std::printf("the lock costs %.1f ms a store, %.2fx the checked store without it\n", l.Median - u.Median,
                l.Median / u.Median);
    return 0;
}

// Keeps the two in variables the plain requests share, so it has to be called before the first of
// them. The session's own login is not touched.
void BenchCredentials(const std::string &user, const std::string &password) {
    User = user;
    Password = password;
}

namespace {

// The requests a save sent before the check asked the history, each as a
// plain request: the lock, the whole source, the store, its read-back
// (all but DTML over XML-RPC), the unlock; DTML over XML-RPC read the
// source and the title and stored with manage_edit.
//
// now: the requests a save sends now once the object's history is known,
// each plain: the history instead of the source and the title, no
// read-back of a File.
bool EarlierSave(int port, const std::string &path, const std::string &metaType, const std::string &text,
                 const std::string &contentType, bool xmlRpc, bool now = false) {
    // Zope reads the :int suffix as an order to convert the value to a number. The address is used
    // only for the sequence with now set.
    const std::string history = path + "/manage_change_history?first_transaction:int=0&last_transaction:int=2";
    // DTML over XML-RPC takes no lock: it is one or two reads and the store. The reads' answers
    // are dropped, and the store's alone decides the result.
    if (xmlRpc && metaType == "DTML Method") {
        if (now) {
            PlainRequest("GET", port, history, {}, "text/plain");
        } else {
            PlainPost(port, path, BuildMethodCall({"manage_DAVget"}));
            PlainPost(port, path, BuildMethodCall({"title_and_id"}));
        }
        return !PlainPost(port, path, BuildMethodCall({"manage_edit", EscapeMarkup(text), "T"})).empty();
    }
    const char kLock[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:lockinfo xmlns:d=\"DAV:\"><d:lockscope>"
                         "<d:exclusive/></d:lockscope><d:locktype><d:write/></d:locktype><d:owner>Quillet</d:owner>"
                         "</d:lockinfo>";
    // The lock's token comes in the answer's body too (lockdiscovery).
    const TPlainAnswer lock =
        PlainRequest("LOCK", port, path, kLock, "text/xml; charset=\"utf-8\"", {"Depth: 0", "Timeout: Second-600"});
    // Cuts the token out of the XML up to the next tag: from <d:href>opaquelocktoken:abc</d:href>
    // it takes opaquelocktoken:abc, prefix included. If no tag followed, substr would stop at the
    // end of the body.
    const size_t at = lock.Body.find("opaquelocktoken:");
    const std::string token = at == std::string::npos ? std::string()
                                                       : lock.Body.substr(at, lock.Body.find('<', at) - at);
    PlainRequest("GET", port, now ? history : path + "/manage_DAVget", {}, "text/plain");
    const std::string type = contentType.empty() ? "text/html" : contentType;
    // A locked object accepts a PUT only with its token in the If header. The status is kept
    // because two more requests may follow before it is returned.
    const long put = PlainRequest("PUT", port, path, text, type.c_str(),
                                  {"If: (<" + token + ">)"}).Status;
    // A Page Template is read back in both sequences, a File only in the earlier one, and DTML
    // stored by PUT in neither.
    if (metaType == "Page Template" || (!now && metaType == "File"))
        PlainRequest("GET", port, path + "/manage_DAVget", {}, "text/plain");
    // Sent whatever the PUT answered, since the next call locks the same object again and would be
    // refused while this lock stood.
    PlainRequest("UNLOCK", port, path, {}, "text/plain", {"Lock-Token: <" + token + ">"});
    return put == 204;
}

}  // namespace

// Runs four timings a run for each kind: the plain store, the workbench's save, and the earlier
// and present request sequences.
int BenchSaves(int port, const std::string &folder, int runs) {
    TWorkbench &bench = MainForm->Bench;
    const bool xmlRpc = !MainForm->Session.OverHttp();
    // An empty ContentType means that none is given, and plain PUTs then use text/html. The
    // pointer must not be null, as its first character is read.
    struct TKind {
        const char *Id, *MetaType, *ContentType;
    };
    const TKind kinds[] = {{"qb_dtml", "DTML Method", ""},
                           {"qb_pt", "Page Template", ""},
                           {"qb_file.css", "File", "text/css"}};
    std::string text;
    // Stops at the first line that reaches the size, so the text is slightly longer: lines of 78
    // bytes give 132 of them, 10296 bytes.
    while (text.size() < 10 * 1024)
        text += "<p class=\"line\">A line of the page &amp; its words, as a source holds it.</p>\n";
    std::printf("TheEditor's save of a 10 KB source (lock, check, store, read-back where the kind needs one, "
                "unlock), %d runs, beside the plain store of the same bytes to a twin object (PUT; DTML: %s) "
                "and the requests a save sent before and sends now, each plain: medians (min-max) in ms\n",
                runs, xmlRpc ? "manage_edit" : "PUT");
    for (const TKind &k : kinds) {
        // Three objects a kind keep the ways apart. The plain requests write to the twin and to
        // old, so the workbench never finds its own object at path changed by them.
        const std::string path = folder + "/" + k.Id, twin = path + "_plain", old = path + "_before";
        bench.StoreChecked(path, k.MetaType, text, k.ContentType);   // the history is known from here on
        std::vector<double> plain, quillet, before, after;
        for (int r = 0; r < runs; ++r) {
            // The run's number makes the text differ from the one stored in the run before, so
            // every save has a real change to store.
            const std::string mine = text + "<!-- " + std::to_string(r) + " -->\n";
            QElapsedTimer t;
            Pause();
            t.start();
            const bool dtmlRpc = xmlRpc && std::string(k.MetaType) == "DTML Method";
            const bool plainDone =
                dtmlRpc ? !PlainPost(port, twin, BuildMethodCall({"manage_edit", EscapeMarkup(mine), "T"})).empty()
                        : PlainRequest("PUT", port, twin, mine, *k.ContentType ? k.ContentType : "text/html").Status ==
                              204;
            plain.push_back(Ms(t));
            Pause();
            t.restart();
            const bool saved = bench.StoreChecked(path, k.MetaType, mine, k.ContentType).Result ==
                               TWorkbench::TStoreResult::Stored;
            quillet.push_back(Ms(t));
            Pause();
            t.restart();
            const bool earlier = EarlierSave(port, old, k.MetaType, mine, k.ContentType, xmlRpc);
            before.push_back(Ms(t));
            Pause();
            t.restart();
            const bool later = EarlierSave(port, old, k.MetaType, mine, k.ContentType, xmlRpc, true);
            after.push_back(Ms(t));
            // Looked at only after all four timings; a failure drops the samples of this kind,
            // while the rows of the kinds before it are already printed.
            if (!plainDone || !saved || !earlier || !later) {
                std::fprintf(stderr, "a store of %s failed (%d %d %d)\n", path.c_str(), plainDone, saved, earlier);
                return 1;
            }
        }
        // Every ratio is against the plain store's median of the same kind: 10 ms plain and 25 ms
        // for the save print as 2.50.
        const TFigures p = Of(plain), q = Of(quillet), b = Of(before), a = Of(after);
        std::printf("%-14s plain %6.1f  save %6.1f (%5.1f-%5.1f) ratio %.2f | plain requests: before %6.1f "
                    "ratio %.2f, now %6.1f ratio %.2f\n",
                    k.MetaType, p.Median, q.Median, q.Min, q.Max, q.Median / p.Median, b.Median, b.Median / p.Median,
                    a.Median, a.Median / p.Median);
    }
    return 0;
}

namespace {


// Repeats a line that suits the kind, so that the server gets Python for a script, CSS for a file
// and markup for the rest. The script's lines are comments, and its closing return statement is
// added after the size is reached, so a script may exceed bytes by a little.
std::string KindText(const std::string &metaType, size_t bytes) {
    std::string line;
    if (metaType == "Script (Python)")
        line = "# A line of the script's notes, as long as a line of prose in a site's code.\n";
    else if (metaType == "File")
        line = "p.line { margin: 0 0 1em 0; font-family: serif; color: #333; }\n";
    else
        line = "<p class=\"line\">A line of the page &amp; its words, caf\xc3\xa9 and cr\xc3\xa8me.</p>\n";
    std::string text;
    // Takes whole lines only and never passes bytes here: the CSS line has 63 bytes, so 10240
    // gives 162 lines, 10206 bytes.
    while (text.size() + line.size() <= bytes)
        text += line;
    if (metaType == "Script (Python)")
        text += "return 1\n";
    return text;
}

}  // namespace

// Registers three made-up editor windows with the live workbench, times its round over them, and
// takes them out again at the end.
int BenchServerRound(int port, const std::string &folder, int runs) {
    TWorkbench &bench = MainForm->Bench;
    // Read side by side with types: the same index names one object and its kind.
    const char *const ids[] = {"qb_dtml", "qb_pt", "qb_file.css"};
    const char *const types[] = {"DTML Method", "Page Template", "File"};
    // The three objects open for editing, as windows of numbers no window
    // has; each checked once, so that its history's mark is known.
    std::vector<int> keys;
    for (int i = 0; i < 3; ++i) {
        bool isNew = false;
        TItem *record = MainForm->Session.Records.RecordFor(folder + "/" + ids[i], isNew);
        record->MetaType = types[i];
        // The key is what the window is removed by later, so each one is kept.
        keys.push_back(bench.Edits.AddWindow(100000 + i, record->Serial, record->Path, types[i]));
        MainForm->Session.CheckServer(record->Path, types[i]);
    }
    // The interval belongs to the running workbench, so its value is remembered and put back after
    // the runs.
    const int seconds = bench.ServerRoundSeconds;
    bench.ServerRoundSeconds = 0;
    std::vector<double> plain, quillet;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        Pause();
        t.start();
        // In the loop below the request stands before plainDone in the condition, so all three
        // GETs are sent even after one has failed, and the timing always covers three.
        bool plainDone = true;
        for (const char *id : ids)
            plainDone = PlainRequest("GET", port,
                                     folder + "/" + id +
                                         "/manage_change_history?first_transaction:int=0&last_transaction:int=1",
                                     {}, "text/plain")
                                .Status == 200 &&
                        plainDone;
        plain.push_back(Ms(t));
        Pause();
        t.restart();
        bench.ServerRound();
        quillet.push_back(Ms(t));
        if (!plainDone) {
            std::fprintf(stderr, "the history of an object in %s could not be read\n", folder.c_str());
            return 1;
        }
    }
    bench.ServerRoundSeconds = seconds;
    // Without this the workbench would go on counting windows that do not exist among its open
    // ones.
    for (int key : keys)
        bench.Edits.Remove(key);
    std::printf("The background look at 3 open sources (DTML Method, Page Template, File; each one history "
                "request), %d runs, beside the same 3 GETs plain: medians (min-max) in ms\n",
                runs);
    PrintRow("background look, 3 sources", plain, quillet);
    return 0;
}

// Goes through four kinds in three sizes, twelve sets of runs with a fetch row and a store row
// each. The sizes of a kind use the same object and twin in turn.
int BenchKinds(int port, const std::string &folder, int runs) {
    TZopeSession &session = MainForm->Session;
    const bool xmlRpc = !session.OverHttp();
    struct TKind {
        const char *Id, *MetaType, *ContentType;
    };
    const TKind kinds[] = {{"qk_dtml", "DTML Method", "text/html"},
                           {"qk_pt", "Page Template", "text/html"},
                           {"qk_py", "Script (Python)", "text/plain"},
                           {"qk_file.css", "File", "text/css"}};
    const size_t sizes[] = {10 * 1024, 100 * 1024, 826 * 1024};
    std::printf("Fetch and store by kind and size, %d runs each, %s; the plain twin is the same bytes to a twin "
                "object (%s; other kinds GET manage_DAVget and PUT): medians (min-max) in ms\n",
                runs, xmlRpc ? "over XML-RPC" : "over plain HTTP",
                xmlRpc ? "DTML: manage_DAVget and manage_edit over XML-RPC" : "DTML: GET manage_DAVget and PUT");
    for (const TKind &k : kinds)
        for (size_t size : sizes) {
            const std::string path = folder + "/" + k.Id, twin = path + "_plain";
            const std::string text = KindText(k.MetaType, size);
            const bool dtmlRpc = xmlRpc && std::string(k.MetaType) == "DTML Method";
            // The session is told a content type for a File only, while the plain PUTs below send
            // the one from the table for every kind.
            const std::string contentType = std::string(k.MetaType) == "File" ? k.ContentType : "";
            // An untimed store first: it shows that the object is there and brings it to the new
            // size before the clock starts.
            if (!session.StoreText(path, text, "T", k.MetaType, contentType).Stored()) {
                std::fprintf(stderr, "no %s at %s\n", k.MetaType, path.c_str());
                return 1;
            }
            std::vector<double> plainFetch, quilletFetch, plainStore, quilletStore;
            for (int r = 0; r < runs; ++r) {
                // Replaces the last character before the newline with the run's digit, so the
                // length stays the same and neighbouring runs store different text. A script
                // ending in return 1 ends in return 0 in run 0, and remains valid.
                const std::string mine = text.substr(0, text.size() - 2) + std::to_string(r % 10) + "\n";
                QElapsedTimer t;
                Pause();
                t.start();
                // Integer division accepts any status from 200 to 299, so a twin that the PUT
                // creates (201) passes as well as one it replaces (204).
                const bool plainStored =
                    dtmlRpc ? !PlainPost(port, twin, BuildMethodCall({"manage_edit", EscapeMarkup(mine), "T"})).empty()
                            : PlainRequest("PUT", port, twin, mine, k.ContentType).Status / 100 == 2;
                plainStore.push_back(Ms(t));
                Pause();
                t.restart();
                const bool stored = session.StoreText(path, mine, "T", k.MetaType, contentType).Stored();
                quilletStore.push_back(Ms(t));
                Pause();
                t.restart();
                // Reads the twin the plain store has just written, so the expected length is that
                // of this run's text. Over XML-RPC the answer is longer by its wrapping.
                const bool plainFetched =
                    dtmlRpc ? PlainPost(port, twin, BuildMethodCall({"manage_DAVget"})).size() >= mine.size()
                            : PlainRequest("GET", port, twin + "/manage_DAVget", {}, "text/plain").Body.size() >=
                                  mine.size();
                plainFetch.push_back(Ms(t));
                Pause();
                t.restart();
                const TSource source = session.FetchSource(path, k.MetaType);
                quilletFetch.push_back(Ms(t));
                if (!plainStored || !stored || !plainFetched || source.Result != xrOk) {
                    std::fprintf(stderr, "%s of %zu bytes failed (%d %d %d %d)\n", k.MetaType, size, plainStored,
                                 stored, plainFetched, source.Result);
                    return 1;
                }
            }
            // The label gives the size asked for, as in File 826 KB; the text itself is a little
            // off it, since it is made of whole lines.
            const std::string name = std::string(k.MetaType) + " " + std::to_string(size / 1024) + " KB";
            PrintRow("fetch " + name, plainFetch, quilletFetch);
            PrintRow("store " + name, plainStore, quilletStore);
        }
    return 0;
}
