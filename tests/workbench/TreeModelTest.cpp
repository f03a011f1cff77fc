// What the tree shows decides where a moved object's records go and which
// working files are still watched: the workbench's tree model against the
// Zope test double, with folders listed as the tree lists them.

#include "lib/WorkFiles.h"
#include "lib/ObjectPath.h"
#include "WorkbenchFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Lists a folder anew as the tree does: its old children's nodes go, and
// each object of the listing takes up its record in a new one.
class TListingHost : public TRecordingHost {
public:
    explicit TListingHost(TWorkbench &bench) : Bench(bench) {}
    bool Relist(uint64_t folderSerial, bool, bool) override {
        TItem *folder = Bench.Session.Records.Find(folderSerial);
        if (!folder || !Bench.Tree.Shows(folderSerial))
            return false;
        const TListing listing = Bench.Session.List(folder->Path);
        for (uint64_t child : Children[folderSerial])
            Bench.Tree.Hide(child);
        Children[folderSerial].clear();
        folder->Listed = true;
        for (const TProbeEntry &e : listing.Entries) {
            TItem *child = Bench.Tree.TakeUp(ChildPath(folder->Path, e.Id), e.Id);
            TTreeModel::Fill(*child, e);
            Children[folderSerial].push_back(child->Serial);
        }
        return true;
    }
    std::map<uint64_t, std::vector<uint64_t>> Children;

private:
    TWorkbench &Bench;
};

class TreeModelTest : public TWorkbenchFixture {
protected:
    void SetUp() override {
        TWorkbenchFixture::SetUp();
        Bench.SetHost(&Lister);
    }
    // Connected, the root's children shown as the tree shows them.
    uint64_t ConnectAndShowRoot() {
        ConnectBench();
        const uint64_t root = Bench.Tree.TakeUp("/", "/")->Serial;
        Lister.Relist(root, true, false);
        return root;
    }
    uint64_t SerialOf(const std::string &path) const { return Bench.Session.Records.FindPath(path)->Serial; }
    TListingHost Lister{Bench};
};

}  // namespace

TEST_F(TreeModelTest, RecordsFollowAMoveOnlyWhereTheObjectArrives) {
    struct Case {
        const char *Name;
        bool TargetListed;
        bool TargetHoldsTheId;   // the server pastes under another id then
        const char *RecordAt;
        size_t InTarget;
    };
    for (const Case &c : std::vector<Case>{
             {"into a listed folder", true, false, "/b/m", 1},
             {"into a folder never listed", false, false, "/a/m", 1},
             {"onto a name the target shows", true, true, "/a/m", 2},
         }) {
        SCOPED_TRACE(c.Name);
        Zope().Load(Root({Folder("a", {Method("m", "x")}),
                          c.TargetHoldsTheId ? Folder("b", {Method("m", "theirs")}) : Folder("b")}));
        ConnectAndShowRoot();
        const uint64_t a = SerialOf("/a"), b = SerialOf("/b");
        Lister.Relist(a, true, false);
        if (c.TargetListed)
            Lister.Relist(b, true, false);
        const uint64_t moved = SerialOf("/a/m");
        Bench.MoveOrCopy(TTakeRequest{true, a, "/a", "/a/m", "m"}, b);
        EXPECT_TRUE(Lister.Warnings.empty());
        EXPECT_EQ(Bench.Session.Records.Find(moved)->Path, c.RecordAt);
        EXPECT_EQ(Zope().ChildIds("/b").size(), c.InTarget);
        EXPECT_TRUE(Zope().ChildIds("/a").empty());
    }
}

TEST_F(TreeModelTest, AnObjectGoneFromItsListedFolderTakesNoFile) {
    Zope().Load(Root({Folder("a", {Method("m", "x")})}));
    ConnectAndShowRoot();
    const uint64_t a = SerialOf("/a");
    Lister.Relist(a, true, false);
    const uint64_t m = SerialOf("/a/m");
    const auto gone = [this](const TItem &record) { return Bench.Tree.GoneFromItsFolder(record); };
    WriteFileBytes(Bench.Session.HandOut(m, 1, "x", ".dtml"), "changed\n");
    EXPECT_EQ(Bench.Session.DueWorkFiles(gone).size(), 1u);

    // Deleted on the server: the folder's next listing leaves it out.
    Zope().Load(Root({Folder("a")}));
    Lister.Relist(a, true, false);
    EXPECT_TRUE(Bench.Tree.GoneFromItsFolder(*Bench.Session.Records.Find(m)));
    EXPECT_TRUE(Bench.Session.DueWorkFiles(gone).empty());

    // A folder that shows no node may still hold it.
    Bench.Tree.Hide(a);
    EXPECT_FALSE(Bench.Tree.GoneFromItsFolder(*Bench.Session.Records.Find(m)));
}
