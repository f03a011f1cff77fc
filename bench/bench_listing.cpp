// Lists a folder of 10,000 DTML Methods from the Zope test double and
// prints how the time splits: the raw GET of the probe, the whole
// ListChildren (request, parsing, sorting, tree and status bar), and the
// client's own part (the whole minus the request).  Median of several runs,
// for both ways of letting pending messages through.  Then fetches and
// stores a 1 MB source beside the plain requests (bench_sources.cpp).
//
// Then lists a folder of 100,000 objects once more and prints the longest
// pause of the window's event loop meanwhile (a zero timer's gaps), beside
// what reading the answer on the window's thread would take, and the
// window's cost per node.
//
// On real servers (QUILLET_BENCH_REAL, below) every kind's fetch and store,
// the listings by the probe and by ids and kinds first, and TheEditor's
// saves; last the start-up beside a bare web view program.  Every row
// gives the plain request (or program) of the same run beside Quillet's,
// medians of interleaved runs with min and max.
//
//   quillet_bench [objects] [runs] [source runs] [objects of the large folder]

#include "bench/bench_sources.h"

#include "app/Application.h"
#include "app/Quillet_Main.h"
#include "forms/Quillet_Settings.h"
#include "lib/ProbeLib.h"
#include "support/ZopeDouble.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// QUILLET_BENCH_PARTS: the parts of the real servers' run to do, a list of
// listing, memory, kinds, saves, startup (all when unset).
bool Part(const char *name) {
    const char *parts = std::getenv("QUILLET_BENCH_PARTS");
    return !parts || QString::fromLatin1(parts).split(QLatin1Char(',')).contains(QLatin1String(name));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QJsonObject Named(const QString &id, const QString &type) {
    QJsonObject o;
    o[QStringLiteral("id")] = id;
    o[QStringLiteral("meta_type")] = type;
    o[QStringLiteral("title")] = QString(QStringLiteral("Title of ") + id);
    return o;
}

}  // namespace

int main(int argc, char **argv) {
    const int objects = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int sourceRuns = argc > 3 ? std::atoi(argv[3]) : 9;
    const int hugeObjects = argc > 4 ? std::atoi(argv[4]) : 100000;
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrepareProcess();
    TQuilletApplication app(argc, argv);

    QTemporaryDir temp;
    setenv("TEMP", temp.path().toLocal8Bit().constData(), 1);
    ZopeDouble zope;
    QJsonArray children;
    for (int i = 0; i < objects; ++i) {
        QJsonObject m = Named(QStringLiteral("method_%1").arg(i), QStringLiteral("DTML Method"));
        m[QStringLiteral("source")] = QStringLiteral("<dtml-var standard_html_header>");
        children.append(m);
    }
    QJsonObject big = Named(QStringLiteral("big"), QStringLiteral("Folder"));
    big[QStringLiteral("children")] = children;
    QJsonArray hugeChildren;
    for (int i = 0; i < hugeObjects; ++i)
        hugeChildren.append(Named(QStringLiteral("object_%1").arg(i), QStringLiteral("DTML Method")));
    QJsonObject huge = Named(QStringLiteral("huge"), QStringLiteral("Folder"));
    huge[QStringLiteral("children")] = hugeChildren;
    QJsonObject probe = Named(QStringLiteral("QuilletProbe"), QStringLiteral("DTML Document"));
    probe[QStringLiteral("title")] = QString();
    probe[QStringLiteral("source")] = QString::fromStdString(ProbeText());
    const std::string sourceText = BenchSourceText(size_t(1) << 20);
    QJsonObject source = Named(QStringLiteral("source"), QStringLiteral("DTML Method"));
    source[QStringLiteral("source")] = QString::fromStdString(sourceText);
    QJsonObject template10k = Named(QStringLiteral("template"), QStringLiteral("Page Template"));
    std::string templateText;
    while (templateText.size() < 10 * 1024)
        templateText += "<p tal:content=\"template/title\">A line of the page, as a template holds it.</p>\n";
    templateText = "<div>\n" + templateText + "</div>";
    template10k[QStringLiteral("source")] = QString::fromStdString(templateText);
    QJsonObject root;
    // The objects of the saves, each with its twins.
    QJsonArray saves;
    for (const char *suffix : {"", "_plain", "_before"}) {
        QJsonObject d = Named(QString(QStringLiteral("qb_dtml") + QLatin1String(suffix)), QStringLiteral("DTML Method"));
        d[QStringLiteral("source")] = QStringLiteral("x");
        d[QStringLiteral("title")] = QStringLiteral("T");
        QJsonObject p = Named(QString(QStringLiteral("qb_pt") + QLatin1String(suffix)), QStringLiteral("Page Template"));
        p[QStringLiteral("source")] = QStringLiteral("<p>x</p>");
        QJsonObject f = Named(QString(QStringLiteral("qb_file.css") + QLatin1String(suffix)), QStringLiteral("File"));
        f[QStringLiteral("data")] = QStringLiteral("x");
        f[QStringLiteral("content_type")] = QStringLiteral("text/css");
        saves.append(d);
        saves.append(p);
        saves.append(f);
    }
    QJsonObject savesFolder = Named(QStringLiteral("saves"), QStringLiteral("Folder"));
    savesFolder[QStringLiteral("children")] = saves;
    root[QStringLiteral("children")] = QJsonArray{probe, big, huge, source, template10k, savesFolder};
    zope.Load(root);

    CreateWindows(temp.path().toStdString() + "/settings.ini");
    // Shown, so that the tree's painting counts; with the watcher already
    // running, the first activation does not open the settings window.
    MainForm->WatchTimer->start();
    MainForm->show();
    // The settings in use, as the settings window's Save leaves them.
    MainForm->Bench.Settings.Hostname = "127.0.0.1";
    MainForm->Bench.Settings.Port = std::to_string(zope.Port());
    MainForm->Bench.Settings.TheObject = "/";
    MainForm->Bench.Settings.Username = "admin";
    MainForm->Bench.Settings.Password = "secret";
    MainForm->ConnectToServer();
    QTreeWidgetItem *folder = MainForm->NodeByPath("/big");
    if (!folder) {
        std::fprintf(stderr, "no /big in the tree (%s; %s)\n", MainForm->PanelText(0).c_str(),
                     MainForm->PanelText(3).c_str());
        return 1;
    }

    // QUILLET_BENCH_SKIP_DOUBLE=1: only the real servers and the start-up.
    const bool skipDouble = std::getenv("QUILLET_BENCH_SKIP_DOUBLE") != nullptr;
    int sources = 0;
    if (!skipDouble) {
    std::printf("Listing a folder of %d objects (median of %d runs)\n", objects, runs);
    {
        const std::string body = MainForm->Http.Get("/big/QuilletProbe");
        std::vector<double> parses;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            std::vector<TProbeEntry> entries;
            ParseProbeListing(body, entries);
            parses.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("answer of %zu bytes; reading it alone (split, sort, look-ups): %.1f ms\n", body.size(),
                    Median(parses));
    }
    std::printf("%-34s %10s %10s %10s\n", "messages processed", "GET ms", "whole ms", "client ms");
    for (int slice : {20, 0}) {
        MainForm->ListingSliceMs = slice;
        std::vector<double> gets, wholes, clients;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            const std::string body = MainForm->Http.Get("/big/QuilletProbe");
            const double get = t.nsecsElapsed() / 1e6;
            MainForm->DeleteChildren(folder);
            t.restart();
            MainForm->ListChildren(folder);
            const double whole = t.nsecsElapsed() / 1e6;
            gets.push_back(get);
            wholes.push_back(whole);
            // The listing's own request, body included, as libcurl timed it.
            clients.push_back(whole - MainForm->Http.Total * 1000.0);
            if (body.empty() || folder->childCount() != objects) {
                std::fprintf(stderr, "listing failed: %d children\n", folder->childCount());
                return 1;
            }
        }
        std::printf("%-34s %10.1f %10.1f %10.1f\n",
                    slice ? "every 20 ms (time slice)" : "after every child", Median(gets), Median(wholes),
                    Median(clients));
    }
    MainForm->ListingSliceMs = std::getenv("QUILLET_BENCH_SLICE") ? std::atoi(std::getenv("QUILLET_BENCH_SLICE")) : 20;
    if (QTreeWidgetItem *hugeFolder = MainForm->NodeByPath("/huge")) {
        std::printf("Listing a folder of %d objects, %d runs: the window's longest pause (median, max)\n",
                    hugeObjects, runs);
        std::vector<double> pauses, wholes, perNode, parses;
        for (int r = 0; r < runs; ++r) {
            MainForm->DeleteChildren(hugeFolder);
            // A zero timer fires at every turn of the event loop; the
            // longest gap between two is the longest the window was not
            // served.
            QElapsedTimer gap, t;
            double longest = 0, longestAt = 0;
            QTimer tick;
            tick.setInterval(0);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const double g = gap.nsecsElapsed() / 1e6;
                if (g > longest) {
                    longest = g;
                    longestAt = t.nsecsElapsed() / 1e6;
                }
                gap.restart();
            });
            tick.start();
            QApplication::processEvents();
            gap.start();
            t.start();
            MainForm->ListChildren(hugeFolder);
            const double whole = t.nsecsElapsed() / 1e6;
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);   // to the listing's end
            tick.stop();
            if (hugeFolder->childCount() != hugeObjects) {
                std::fprintf(stderr, "listing failed: %d children\n", hugeFolder->childCount());
                return 1;
            }
            if (std::getenv("QUILLET_BENCH_WHERE"))
                std::printf("  pause %.1f ms ending at %.0f ms; the request took %.0f ms\n", longest, longestAt,
                            MainForm->Http.Total * 1000.0);
            pauses.push_back(longest);
            wholes.push_back(whole);
            perNode.push_back((whole - MainForm->Http.Total * 1000.0) * 1000.0 / hugeObjects);
        }
        const std::string body = MainForm->Http.Get("/huge/QuilletProbe");
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            std::vector<TProbeEntry> entries;
            ParseProbeListing(body, entries);
            parses.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("longest pause %.1f ms (max %.1f); whole listing %.0f ms; the window's own work %.2f us a "
                    "node;\nreading the %zu-byte answer on the window's thread would pause it %.1f ms\n",
                    Median(pauses), *std::max_element(pauses.begin(), pauses.end()), Median(wholes),
                    Median(perNode), body.size(), Median(parses));
        MainForm->DeleteChildren(hugeFolder);
    }
    sources = BenchSources(zope.Port(), "/source", sourceText, sourceRuns);
    if (sources == 0)
        sources = BenchHttpSources(zope.Port(), "/source", sourceText, sourceRuns);
    if (sources == 0)
        sources = BenchLockedStore(zope.Port(), "/template", templateText, std::max(sourceRuns, 15));
    if (sources == 0)
        sources = BenchSaves(zope.Port(), "/saves", std::max(sourceRuns, 15));
    if (sources == 0)
        sources = BenchServerRound(zope.Port(), "/saves", std::max(sourceRuns, 15));
    }
    // The same saves on real servers, when named: QUILLET_BENCH_REAL is a
    // list of ports of real Zope servers on this machine (admin, admin),
    // each with the folder /saves and its objects (bench/real_saves.sh
    // makes them).
    // On a real server also: fetch and store of every kind and size (the
    // folder /kinds, bench/real_saves.sh makes it too), the listings of
    // /list1000, /list10000 and /list100000 where they are (bench/
    // real_folders.py makes them), QUILLET_BENCH_RUNS runs each (15),
    // QUILLET_BENCH_HUGE_RUNS of the largest (15).
    const int realRuns = std::getenv("QUILLET_BENCH_RUNS") ? std::atoi(std::getenv("QUILLET_BENCH_RUNS")) : 15;
    const int hugeRuns =
        std::getenv("QUILLET_BENCH_HUGE_RUNS") ? std::atoi(std::getenv("QUILLET_BENCH_HUGE_RUNS")) : realRuns;
    if (const char *ports = std::getenv("QUILLET_BENCH_REAL")) {
        BenchCredentials("admin", "admin");
        for (const QString &port : QString::fromLocal8Bit(ports).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (sources != 0)
                break;
            MainForm->Bench.Settings.Port = port.toStdString();
            MainForm->Bench.Settings.Username = "admin";
            MainForm->Bench.Settings.Password = "admin";
            MainForm->ConnectToServer();
            std::printf("A real Zope on port %s, %s\n", port.toLocal8Bit().constData(),
                        MainForm->Session.OverHttp() ? "over plain HTTP" : "over XML-RPC");
            if (Part("listing"))
                sources = BenchListings(port.toInt(), realRuns, hugeRuns);
            if (sources == 0 && Part("memory"))
                sources = BenchNodeMemory("/list100000");
            if (sources == 0 && Part("kinds"))
                sources = BenchKinds(port.toInt(), "/kinds", realRuns);
            if (sources == 0 && Part("saves"))
                sources = BenchSaves(port.toInt(), "/saves", std::max(realRuns, 15));
            if (sources == 0 && Part("saves"))
                sources = BenchServerRound(port.toInt(), "/saves", std::max(realRuns, 15));
            if (sources == 0 && Part("find"))
                sources = BenchFind(port.toInt(), "/find1000", "needle", realRuns);
        }
    }
    if (sources == 0 && Part("startup"))
        sources = BenchStartup(realRuns);
    DestroyWindows();
    return sources;
}
