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

int BenchListings(int port, int runs, int hugeRuns) {
    std::printf("Listing folders, medians (min-max) in ms; plain: the same GET with libcurl alone in the same run "
                "(probe; manage_get_sortedObjects; both, one after the other)\n");
    for (int objects : {1000, 10000, 100000}) {
        const std::string path = "/list" + std::to_string(objects);
        if (!MainForm->NodeByPath(path))
            continue;
        const int n = objects == 100000 ? hugeRuns : runs;
        std::vector<double> plainProbe, quilletProbe, plainIds, quilletIds, plainWhole, quilletWhole, pauses;
        // The plain probe and Quillet's; the plain management listing and
        // Quillet's ids-first listing.  Whichever of a pair goes second
        // finds the server's caches warmer: the order changes from run to
        // run, and a first run of each warms them and is not counted.
        auto plain = [&](const std::string &what, std::vector<double> &into) {
            QElapsedTimer t;
            Pause();
            t.start();
            const bool ok = PlainRequest("GET", port, path + what, {}, "text/plain").Status == 200;
            into.push_back(Ms(t));
            return ok;
        };
        auto probeListing = [&] {
            QTreeWidgetItem *node = MainForm->NodeByPath(path);
            MainForm->DeleteChildren(node);
            QElapsedTimer t;
            Pause();
            t.start();
            MainForm->RebuildNode(node);   // the probe alone, as Rebuild lists
            quilletProbe.push_back(Ms(t));
            node = MainForm->NodeByPath(path);
            return node && node->childCount() == objects;
        };
        auto idsFirst = [&] {
            QTreeWidgetItem *node = MainForm->NodeByPath(path);
            MainForm->DeleteChildren(node);
            RecordOf(node)->Listed = false;
            // The first turn of the event loop with every child in the tree
            // is when the ids and kinds are on screen; the longest gap
            // between two turns is the longest the window was not served.
            // A timer of 1 ms, not 0: a zero timer keeps the window's
            // processor busy through the wait, and the server shares the
            // machine's two.
            double shown = 0, longest = 0;
            QElapsedTimer gap, t;
            QTimer tick;
            tick.setTimerType(Qt::PreciseTimer);
            tick.setInterval(1);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, Ms(gap));
                gap.restart();
                if (shown == 0 && node->childCount() == objects)
                    shown = Ms(t);
            });
            tick.start();
            Pause();
            QApplication::processEvents();
            gap.start();
            t.start();
            MainForm->ListChildren(node, true);
            quilletWhole.push_back(Ms(t));
            longest = std::max(longest, Ms(gap));
            tick.stop();
            quilletIds.push_back(shown > 0 ? shown : quilletWhole.back());
            pauses.push_back(longest);
            return node->childCount() == objects && !RecordOf(node->child(0))->Title.empty();
        };
        const std::string ids = "/manage_get_sortedObjects?sortkey=position&revkey=asc";
        for (int r = 0; r <= n; ++r) {
            bool ok = true;
            if (r % 2 == 0)
                ok = plain("/QuilletProbe", plainProbe) && probeListing() && plain(ids, plainIds) && idsFirst();
            else
                ok = probeListing() && plain("/QuilletProbe", plainProbe) && idsFirst() && plain(ids, plainIds);
            if (!ok) {
                std::fprintf(stderr, "a listing of %s failed\n", path.c_str());
                return 1;
            }
            if (r == 0) {
                for (auto *v : {&plainProbe, &quilletProbe, &plainIds, &quilletIds, &quilletWhole, &pauses})
                    v->clear();
                continue;
            }
            plainWhole.push_back(plainIds.back() + plainProbe.back());
        }
        const std::string size = std::to_string(objects) + " objects, " + std::to_string(n) + " runs";
        std::printf("%s\n", size.c_str());
        PrintRow("  probe listing", plainProbe, quilletProbe);
        PrintRow("  ids and kinds shown", plainIds, quilletIds);
        PrintRow("  ids, then titles: whole", plainWhole, quilletWhole);
        const TFigures p = Of(pauses);
        std::printf("  the window's longest pause %.1f ms (%.1f-%.1f)\n", p.Median, p.Min, p.Max);
        MainForm->DeleteChildren(MainForm->NodeByPath(path));
    }
    return 0;
}

int BenchNodeMemory(const std::string &path) {
    QTreeWidgetItem *node = MainForm->NodeByPath(path);
    if (!node)
        return 0;
    // What the heap holds more once the folder is listed (every arena,
    // mapped blocks too): the nodes, their records and the tables that
    // find them; the listing's own answer is gone by then.
    auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd);
    };
    MainForm->DeleteChildren(node);
    RecordOf(node)->Listed = false;
    malloc_trim(0);
    const double before = held();
    QElapsedTimer t;
    t.start();
    MainForm->ListChildren(node, true);
    const double whole = Ms(t);
    const double after = held();
    const int objects = node->childCount();
    std::printf("%s: %d objects listed in %.0f ms; the heap holds %.1f MB more, %.0f bytes a node (node, "
                "record, look-up tables)\n",
                path.c_str(), objects, whole, (after - before) / 1e6, (after - before) / std::max(objects, 1));
    MainForm->DeleteChildren(node);
    return 0;
}

int BenchStartup(int runs) {
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir temp;
    const QString page = temp.filePath(QStringLiteral("page.html"));
    {
        QFile f(page);
        f.open(QIODevice::WriteOnly);
        f.write("<html><body><h1>Quillet</h1><p>A page.</p></body></html>\n");
    }
    // One process at a time, from its start until it printed the time its
    // window was exposed (CLOCK_MONOTONIC, as QElapsedTimer's).
    auto once = [&](const QString &program, const QStringList &args, double &ms) {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.webenginecontext.info=false"));
        p.setProcessEnvironment(env);
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        p.start();
        if (!p.waitForFinished(60000))
            return false;
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral("SHOWN "));
        if (at < 0)
            return false;
        const long long shown = out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
        ms = (shown - (static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e6;
        return true;
    };
    std::vector<double> bare, quillet;
    for (int r = 0; r < runs + 1; ++r) {
        double b = 0, q = 0;
        const QString settings = temp.filePath(QStringLiteral("settings%1.ini").arg(r));
        if (!once(dir + QStringLiteral("/bare_webview"), {page}, b) ||
            !once(dir + QStringLiteral("/quillet_startup"), {QStringLiteral("--settings"), settings}, q)) {
            std::fprintf(stderr, "a start-up run failed\n");
            return 1;
        }
        if (r == 0)
            continue;   // the first start of each fills the caches
        bare.push_back(b);
        quillet.push_back(q);
    }
    std::printf("Start-up to the first window on screen, %d runs each in turns, after one not counted: a bare "
                "QWebEngineView program's window, Quillet's settings window\n", runs);
    PrintRow("start-up", bare, quillet);
    return 0;
}

int BenchFind(int port, const std::string &folder, const std::string &term, int runs) {
    // The ZMI's Find tab as a user sends it: the term, every kind, the
    // folders below, one page of results: paths only.
    const std::string zmi = folder + "/manage_findForm?btn_submit=Find&search_sub%3Aint=1&batch_size%3Aint=1000000&"
                                     "obj_searchterm=" + term;
    if (PlainRequest("GET", port, zmi, {}, "text/plain").Status != 200) {
        std::printf("find: no folder %s to search\n", folder.c_str());
        return 0;
    }
    for (const bool matchCase : {true, false}) {
        TFindChoice choice;
        choice.Term = term;
        choice.MatchCase = matchCase;
        std::vector<double> plain, quillet;
        size_t lines = 0;
        for (int i = 0; i < runs + 1; ++i) {
            Pause();
            QElapsedTimer t;
            t.start();
            PlainRequest("GET", port, zmi, {}, "text/plain");
            const double p = Ms(t);
            Pause();
            t.restart();
            lines = 0;
            const std::string why = MainForm->Bench.FindInFolder(folder, choice, [&](const TFindHit &) { ++lines; });
            const double q = Ms(t);
            if (!why.empty())
                std::printf("find: %s\n", why.c_str());
            // The first run finds the server's caches cold: not counted.
            if (i > 0) {
                plain.push_back(p);
                quillet.push_back(q);
            }
        }
        std::printf("find in %s, \"%s\", %s: %zu lines found; the ZMI's find lists paths only\n", folder.c_str(),
                    term.c_str(), matchCase ? "match case (the server narrows by the term)" : "any case (the server narrows by an expression)",
                    lines);
        Print("find", plain, quillet);
    }
    return 0;
}
