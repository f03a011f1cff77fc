// Lists a folder of 10,000 DTML Methods from the Zope test double and
// prints how the time splits: the raw GET of the probe, the whole
// ListChildren (request, parsing, sorting, tree and status bar), and the
// client's own part (the whole minus the request).  Median of several runs,
// for both ways of letting pending messages through.  Then fetches and
// stores a 1 MB source beside the plain requests (bench_sources.cpp).
//
//   quillet_bench [objects] [runs] [source runs]

#include "bench/bench_sources.h"

#include "app/Application.h"
#include "app/Quillet_Main.h"
#include "forms/Quillet_Settings.h"
#include "lib/ProbeLib.h"
#include "support/ZopeDouble.h"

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
    root[QStringLiteral("children")] = QJsonArray{probe, big, source, template10k};
    zope.Load(root);

    CreateWindows(temp.path().toStdString() + "/settings.ini");
    // Shown, so that the tree's painting counts; with the watcher already
    // running, the first activation does not open the settings window.
    MainForm->WatchTimer->start();
    MainForm->show();
    Settings->Hostname->setText(QStringLiteral("127.0.0.1"));
    Settings->Port->setText(QString::number(zope.Port()));
    Settings->Username->setText(QStringLiteral("admin"));
    Settings->Password->setText(QStringLiteral("secret"));
    MainForm->ConnectToServer();
    QTreeWidgetItem *folder = MainForm->NodeByPath("/big");
    if (!folder) {
        std::fprintf(stderr, "no /big in the tree\n");
        return 1;
    }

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
    int sources = BenchSources(zope.Port(), "/source", sourceText, sourceRuns);
    if (sources == 0)
        sources = BenchHttpSources(zope.Port(), "/source", sourceText, sourceRuns);
    if (sources == 0)
        sources = BenchLockedStore(zope.Port(), "/template", templateText, std::max(sourceRuns, 15));
    DestroyWindows();
    return sources;
}
