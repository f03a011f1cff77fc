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
