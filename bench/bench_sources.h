#pragma once
// The source benchmark (bench_sources.cpp), run by quillet_bench.

#include <string>

// The largest DTML source whose store (the manage_edit call, escaped)
// takes at most wireBytes.  Zope reads no request body above its form
// memory limit (1 MiB), so that is the largest source a store can send.
std::string BenchSourceText(size_t wireBytes);
// Times fetch and store of the source at path through the connected main
// window's session, each next to the plain request; prints the figures.
int BenchSources(int port, const std::string &path, const std::string &text, int runs);
// Times a checked store of the Page Template at path as the editors make
// it, without and with the WebDAV lock from the check to the store, next
// to the plain PUT of the same text; prints the figures.
int BenchLockedStore(int port, const std::string &path, const std::string &text, int runs);
// Times fetch and store of the DTML source at path over plain HTTP (GET
// manage_DAVget, PUT), as a connection to a server with XML-RPC off makes
// them, each next to the plain request; prints the figures.
int BenchHttpSources(int port, const std::string &path, const std::string &text, int runs);
// The user and password of the plain requests (admin, secret: the
// double's).
void BenchCredentials(const std::string &user, const std::string &password);
// Times TheEditor's save (TWorkbench::StoreChecked) of a 10 KB DTML
// Method, Page Template and File in folder (objects qb_dtml, qb_pt,
// qb_file.css, each with a twin "_plain" and "_before"), beside the plain
// store of the same bytes and the requests a save sent before the check
// asked the object's history; prints the figures.
int BenchSaves(int port, const std::string &folder, int runs);
// Times the workbench's background look (ServerRound) at the three
// objects of BenchSaves open for editing, beside the plain history
// requests it makes; prints the row.
int BenchServerRound(int port, const std::string &folder, int runs);
// Fetches and stores a DTML Method, Page Template, Script (Python) and File
// of 10 KB, 100 KB and 826 KB through the main window's session, each
// beside the plain request of the same bytes to a twin object (folder
// holds qk_dtml, qk_pt, qk_py, qk_file.css, each with a twin "_plain");
// prints a row per kind, size and direction.
int BenchKinds(int port, const std::string &folder, int runs);
// Lists the folders /list1000, /list10000 and /list100000 (as many objects
// as they say) through the main window, by the probe alone and by the ids
// and kinds first, each beside the plain requests of the same run; then
// the window's longest pause during a listing of the largest.  Folders
// that are missing are left out.  runs for all but the largest, hugeRuns
// for it.
int BenchListings(int port, int runs, int hugeRuns);
// Starts Quillet until its settings window is on screen, and a bare
// QWebEngineView program until its window is, in turns; prints the row.
int BenchStartup(int runs);
// Lists the folder at path once more and prints how much more memory the
// process holds with it listed, a node.
int BenchNodeMemory(const std::string &path);
// Times the find in folder for term through the workbench, with and
// without match case, beside the ZMI's own find of the same term in the
// same folder (one GET of manage_findForm, paths only); prints the rows.
int BenchFind(int port, const std::string &folder, const std::string &term, int runs);
