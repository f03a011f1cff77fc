/*
 * Tracks by serial which of the session's records the tree shows; the records stay in the session.
 * TakeUp gets a record by path and enters its serial, then Fill adds the listing's details.
 * GoneFromItsFolder weighs that set against the parent's Listed flag.
 */
#include "workbench/TreeModel.h"

#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "lib/ObjectPath.h"
#include "session/ZopeSession.h"

TItem *TTreeModel::TakeUp(const std::string &path, const std::string &id) {
    bool isNew = false;
    TItem *record = Session.RecordFor(path, isNew);
    record->Id = id;
    record->Title.clear();
    record->MetaType.clear();
    record->DateTime.clear();
    record->Size = 0;
    // Until the folder is listed anew, GoneFromItsFolder must not count its unshown children as
    // gone.
    record->Listed = false;
    if (isNew) {
        record->EditFile.clear();
        record->LastOpened = 0.0;
    }
    ShownSerials.insert(record->Serial);
    return record;
}

int32_t TTreeModel::Fill(TItem &record, const TProbeEntry &entry) {
    record.Title = entry.Title;
    record.DateTime = entry.DateTime;
    record.MetaType = entry.MetaType;
    record.Size = TextToInt(entry.SizeText);
    return record.Size;
}

void TTreeModel::Reserve(size_t count) {
    ShownSerials.reserve(ShownSerials.size() + count);
    Session.Records.Reserve(count);
}

bool TTreeModel::GoneFromItsFolder(const TItem &record) const {
    if (Shows(record.Serial))
        return false;
    // The folder's path is the object's without "/" and the id at its end
    // (the root "/" gives its children paths of one slash).
    const std::string &path = record.Path;
    const std::string tail = "/" + record.Id;
    // The size test comes first: the unsigned subtraction would wrap on a path shorter than the
    // tail.
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string folder = path.substr(0, path.size() - tail.size());
    // "/a/m" with id "m" gives "/a"; "/m" gives "", so the root is also looked up as "/".
    for (const std::string &candidate : {folder, folder.empty() ? std::string("/") : folder}) {
        const TItem *parent = Session.Records.FindPath(candidate);
        if (parent && Shows(parent->Serial) && parent->Listed && ChildPath(parent->Path, record.Id) == path)
            return true;
    }
    return false;
}
