#pragma once
// TTreeModel: what the tree shows of the session's records.  Each node of
// the tree shows one record (session/RecordTable.h); the model knows which
// records a node shows now, fills a record in from its folder's listing,
// and answers what follows from what is shown: whether an object went from
// its folder since it was listed, and whether a moved object's records may
// follow it.  The tree view makes and deletes the nodes and tells the
// model through TakeUp and Hide; the session never asks what is shown.

#include "lib/ObjectRecord.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class TZopeSession;
struct TProbeEntry;

class TTreeModel {
public:
    explicit TTreeModel(TZopeSession &session) : Session(session) {}

    // The record of the object at path, taken up by a new node: a record
    // the connection already had keeps its editing state (working file,
    // editor window, hand-out time), and what a listing tells of it is
    // cleared until Fill fills it in anew.
    TItem *TakeUp(const std::string &path, const std::string &id);
    // What the folder's listing tells of the record's object; its size.
    static int32_t Fill(TItem &record, const TProbeEntry &entry);
    // The record's node went.
    void Hide(uint64_t serial) { ShownSerials.erase(serial); }
    bool Shows(uint64_t serial) const { return ShownSerials.count(serial) != 0; }
    // Room for count more nodes (a large listing would otherwise grow the
    // tables in one go, holding the window up).
    void Reserve(size_t count);

    // True when the object's folder has been listed since and the object
    // was not among its children: it is gone from the server.  An object
    // whose folder shows no node, or has not been listed again, may well
    // still exist.
    bool GoneFromItsFolder(const TItem &record) const;

private:
    TZopeSession &Session;
    std::unordered_set<uint64_t> ShownSerials;
};
