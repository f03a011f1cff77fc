#pragma once
// What the workbench's tests share: a host that answers the workbench's
// question as scripted and keeps what it said, and a workbench connected
// to the Zope test double.

#include "session/CoreFixture.h"
#include "workbench/Workbench.h"

#include <string>
#include <vector>

// Answers the workbench's question as scripted, and keeps what it said.
class TRecordingHost : public TWorkbenchHost {
public:
    TConflictAnswer Answer = TConflictAnswer::KeepMine;
    std::vector<std::string> Asked, Warnings, Notes, Theirs;
    TConflictAnswer AskOverwrite(const std::string &path) override {
        Asked.push_back(path);
        return Answer;
    }
    void ShowTheirs(const std::string &, const std::string &text, const std::string &) override {
        Theirs.push_back(text);
    }
    void Warn(const std::string &text) override { Warnings.push_back(text); }
    void Note(const std::string &text) override { Notes.push_back(text); }
    void WorkFileStored(uint64_t, const std::string &, const std::string &) override {}
    // No tree here: nothing is shown to be listed again.
    bool Relist(uint64_t, bool, bool) override { return false; }
};

class TWorkbenchFixture : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The fixture's own session stays unused: the workbench has its own.
        Bench.Session.WorkDir = Session.WorkDir;
        Bench.SetHost(&Host);
    }
    void ConnectBench() {
        Bench.Session.Begin(ServerFor(Zope()));
        Bench.Session.Connect("/");
    }
    TWorkbench Bench;
    TRecordingHost Host;
};
