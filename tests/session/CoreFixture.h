#pragma once
// A session against the Zope test double, with no window anywhere: the
// records stand alone, and a test says which of them a tree would show.

#include "session/ZopeSession.h"
#include "support/ZopeDouble.h"
#include "support/ZopeTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpClearCookies();
        char pattern[] = "/tmp/quillet-core-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Session.WorkDir = pattern;
    }
    void TearDown() override { RemoveWorkDir(Session.WorkDir); }

    ZopeDouble &Zope(const ZopeDouble::Options &options = {}) {
        if (!Server)
            Server = std::make_unique<ZopeDouble>(options);
        return *Server;
    }

    TServer ServerFor(ZopeDouble &zope) {
        TServer server;
        server.Host = "127.0.0.1";
        server.Port = zope.Port();
        server.UserName = zope.Opts().User;
        server.Password = zope.Opts().Password;
        return server;
    }

    // A new connection to the double, its root listed.
    TConnectOutcome Connect(const std::string &root = "/") {
        Session.Begin(ServerFor(Zope()));
        return Session.Connect(root);
    }

    // The record of path as a listing would make it.
    uint64_t Show(const std::string &path, const std::string &metaType = "DTML Method", bool listed = false) {
        bool isNew = false;
        TItem *r = Session.Records.RecordFor(path, isNew);
        r->Id = path.substr(path.rfind('/') + 1);
        r->MetaType = metaType;
        r->Listed = listed;
        return r->Serial;
    }

    static std::vector<std::string> Ids(const TListing &listing) {
        std::vector<std::string> ids;
        for (const auto &e : listing.Entries)
            ids.push_back(e.Id);
        return ids;
    }

    TZopeSession Session;
    std::unique_ptr<ZopeDouble> Server;
};
