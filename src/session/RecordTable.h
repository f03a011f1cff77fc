#pragma once
// The records of one connection's objects.
//
// A node's absolute index moves whenever nodes before it come or go, so the
// program does not bind working files and editor windows to indices.  Each
// object of the connected server has one record for the whole connection,
// named by a serial number: listing a folder again gives its children new
// nodes, which take up the records their objects already had (keeping the
// editing state: working file, editor window tag, last hand-out time).  A
// record goes when its object is deleted through the program or when a new
// connection starts.  Which records a node shows at the moment is the
// tree's to know (workbench/TreeModel).

#include "lib/ObjectRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class TRecordTable {
public:
    // The record of the object at path, made when there is none.
    TItem *RecordFor(const std::string &path, bool &isNew);
    TItem *Find(uint64_t serial) const;
    TItem *FindPath(const std::string &path) const;
    // Releases the records of path and of every object below it.
    void Release(const std::string &path);
    // The objects at oldPath and below now live at newPath.
    void Move(const std::string &oldPath, const std::string &newPath);
    void Clear();
    // Room for count more records without growing the tables meanwhile
    // (a large listing would otherwise rebuild them in one go).
    void Reserve(size_t count);
    size_t RecordCount() const { return Records.size(); }

private:
    std::unordered_map<uint64_t, std::unique_ptr<TItem>> Records;
    std::unordered_map<std::string, uint64_t> SerialByPath;
    uint64_t NextSerial = 1;
};
