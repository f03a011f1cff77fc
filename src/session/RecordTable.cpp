/*
 * Keeps each record under its serial and maps paths to serials, so a lookup by path takes two
 * steps. Both maps must change together. The table owns the records; returned pointers survive
 * rehashing but not Release or Clear.
 */
#include "session/RecordTable.h"

#include <vector>

namespace {

// The character after the prefix decides: "/a/x" is below "/a", "/ab" is not.
bool IsAtOrBelow(const std::string &path, const std::string &top) {
    if (path.compare(0, top.size(), top) != 0)
        return false;
    return path.size() == top.size() || path[top.size()] == '/' || (!top.empty() && top.back() == '/');
}

}  // namespace

TItem *TRecordTable::RecordFor(const std::string &path, bool &isNew) {
    auto it = SerialByPath.find(path);
    if (it != SerialByPath.end()) {
        isNew = false;
        return Records[it->second].get();
    }
    isNew = true;
    uint64_t serial = NextSerial++;
    auto record = std::make_unique<TItem>();
    record->Serial = serial;
    record->Path = path;
    TItem *raw = record.get();
    Records[serial] = std::move(record);
    SerialByPath[path] = serial;
    return raw;
}

TItem *TRecordTable::Find(uint64_t serial) const {
    auto it = Records.find(serial);
    return it == Records.end() ? nullptr : it->second.get();
}

TItem *TRecordTable::FindPath(const std::string &path) const {
    auto it = SerialByPath.find(path);
    return it == SerialByPath.end() ? nullptr : Find(it->second);
}

void TRecordTable::Release(const std::string &path) {
    std::vector<std::string> gone;
    for (const auto &[p, serial] : SerialByPath)
        if (IsAtOrBelow(p, path))
            gone.push_back(p);
    // Erasing inside the loop above would invalidate its iterator.
    for (const auto &p : gone) {
        Records.erase(SerialByPath[p]);
        SerialByPath.erase(p);
    }
}

void TRecordTable::Move(const std::string &oldPath, const std::string &newPath) {
    std::vector<std::pair<std::string, uint64_t>> moved;
    for (const auto &[p, serial] : SerialByPath)
        if (IsAtOrBelow(p, oldPath))
            moved.emplace_back(p, serial);
    // All old paths go before any new one is written: moving "/a" to "/a/a" could otherwise erase
    // an entry just made.
    for (const auto &[p, serial] : moved)
        SerialByPath.erase(p);
    for (const auto &[p, serial] : moved) {
        // From "/a" to "/b", "/a/x" keeps "/x" and becomes "/b/x".
        std::string np = newPath + p.substr(oldPath.size());
        SerialByPath[np] = serial;
        if (TItem *r = Find(serial))
            r->Path = np;
    }
}

// NextSerial runs on, so serials from before find nothing.
void TRecordTable::Clear() {
    Records.clear();
    SerialByPath.clear();
}

void TRecordTable::Reserve(size_t count) {
    Records.reserve(Records.size() + count);
    SerialByPath.reserve(SerialByPath.size() + count);
}
