// The probe's answer read into objects: order, values by key, and what is
// no listing at all; the ids and kinds of Zope's management listing, read
// apart and from the double and the real servers, agreeing with the probe.

#include "CoreFixture.h"
#include "lib/ProbeLib.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One object's five lines as the probe writes them.
std::string Block(const std::string &id, const std::string &title, const std::string &size,
                  const std::string &type) {
    // The id is part of each key as well as the first value, so Block("a", "A", "12", "Folder")
    // begins _id_a=a, title_a=A, size_a=12. Nothing is escaped: a title with a line break or an id
    // with = goes in raw, and the parser has to cope with it.
    return "_id_" + id + "=" + id + "\ntitle_" + id + "=" + title + "\nsize_" + id + "=" + size + "\ntype_" + id +
           "=" + type + "\ndatetime_" + id + "=problem!\n";
}

// Flattens the entries into one string, so a single comparison covers their number, their order
// and all five fields. An empty field still leaves its bar, as in _x||1|File|problem!; for an
// object without a title.
std::string Describe(const std::vector<TProbeEntry> &entries) {
    std::string out;
    for (const auto &e : entries)
        out += e.Id + "|" + e.Title + "|" + e.SizeText + "|" + e.MetaType + "|" + e.DateTime + ";";
    return out;
}

}  // namespace

// The result is 0 for a listing, -3 when the body holds no object, and -2 when a block is cut
// short or its keys do not match. Failure is all or nothing: with -2 even the complete block a
// before the cut is not handed out.
TEST(ParseProbeListing, ReadsObjectsInTheListingsOrder) {
    struct Case {
        const char *name;
        std::string body;
        int result;
        std::string objects;
    };
    // Sorting folds to lower case, where _ (0x5F) comes before a (0x61); folding to upper case
    // would put _x behind A. Ids that cannot name a child are skipped without failing the listing,
    // and of two equal ids the first read stays. In the line break case the title runs on until
    // size_t= appears, so the _id_evil line is swallowed as text of the title.
    const std::vector<Case> cases = {
        {"empty answer", "", -3, ""},
        {"an error page", "<html><body>Not Found</body></html>", -3, ""},
        {"one object", Block("a", "A", "12", "Folder"), 0, "a|A|12|Folder|problem!;"},
        {"sorted without case, underscore first", Block("b", "", "0", "Folder") + Block("_x", "", "1", "File") +
                                                      Block("A", "", "2", "Folder"),
         0, "_x||1|File|problem!;A||2|Folder|problem!;b||0|Folder|problem!;"},
        {"CR LF and lone CR lines", "_id_a=a\r\ntitle_a=T\rsize_a=3\r\ntype_a=Image\r\ndatetime_a=d\r\n", 0,
         "a|T|3|Image|d;"},
        {"keys are matched exactly", "_id_a=a\nTITLE_A=T\nsize_a=4\ntype_a=File\ndatetime_a=\n", -2, ""},
        {"cut inside a block", Block("a", "", "1", "File") + "_id_b=b\ntitle_b=\nsize_b=2\n", -2, ""},
        {"cut after the first line of a block", Block("a", "", "1", "File") + "_id_b=b\n", -2, ""},
        {"a broken product", Block("p", "broken product Foo", "0", "Product"), 0,
         "p|broken product Foo|0|Broken Product|problem!;"},
        {"a value holding =", Block("e", "a=b", "0", "File"), 0, "e|a=b|0|File|problem!;"},
        {"ids that name no child", Block("", "", "0", "File") + Block(".", "", "0", "File") +
                                      Block("..", "", "0", "File") + Block("a/b", "", "0", "File") +
                                      Block("ok", "", "1", "File"),
         0, "ok||1|File|problem!;"},
        {"an id listed twice is shown once", Block("d", "first", "1", "File") + Block("d", "second", "2", "File"), 0,
         "d|first|1|File|problem!;"},
        {"ids differing in case are two objects", Block("Index", "big", "1", "File") + Block("index", "small", "2", "File"),
         0, "Index|big|1|File|problem!;index|small|2|File|problem!;"},
        {"a long id is not cut", Block(std::string(60, 'x'), "", "3", "File"), 0,
         std::string(60, 'x') + "||3|File|problem!;"},
        {"= inside an id", Block("a=b", "t", "4", "File"), 0, "a=b|t|4|File|problem!;"},
        {"a title with line breaks cannot add objects",
         Block("t", "one\n_id_evil=evil\ntitle_evil=x", "5", "File"), 0,
         "t|one\n_id_evil=evil\ntitle_evil=x|5|File|problem!;"},
    };
    for (const Case &c : cases) {
        std::vector<TProbeEntry> entries;
        EXPECT_EQ(ParseProbeListing(c.body, entries), c.result) << c.name;
        EXPECT_EQ(Describe(entries), c.objects) << c.name;
    }
}

TEST(ParseProbeListing, KnowsTheIconOfEveryMetaType) {
    const std::vector<std::string> names = {"Unknown", "Folder", "DTML Method"};
    // The lookup ignores case and falls back to index 0, which is why the list has to begin with
    // the entry for unknown types.
    EXPECT_EQ(MetaTypeIndex(names, "dtml method"), 2);
    EXPECT_EQ(MetaTypeIndex(names, "Page Template"), 0);
    // Both conditions are needed, the type Product and a title that begins with "broken product"
    // in whatever case; the next line shows that the title alone changes nothing.
    EXPECT_EQ(EffectiveMetaType("Product", "BROKEN PRODUCT x"), "Broken Product");
    EXPECT_EQ(EffectiveMetaType("Folder", "BROKEN PRODUCT x"), "Folder");
}

// Read piece by piece as the answer arrives, wherever the pieces end (a CR
// LF split between two, a title's further lines, a block cut short), the
// listing is the one read whole.
TEST(ParseProbeListing, ReadsTheSameInPiecesAsWhole) {
    const std::vector<std::string> bodies = {
        "_id_b=b\r\ntitle_b=two\r\nlines\r\nsize_b=2\r\ntype_b=Folder\r\ndatetime_b=problem!\r\n"
        "_id_a=a\rtitle_a=A\rsize_a=1\rtype_a=File\rdatetime_a=problem!\r",
        Block("x", "X", "3", "DTML Method") + "stray\n\n" + Block("y", "Y", "4", "Product"),
        Block("c", "C", "5", "File") + "_id_d=d\ntitle_d=cut",
        "no listing\n" + Block("e", "E", "6", "File"),
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body);
        std::vector<TProbeEntry> whole;
        // The whole read supplies the expected values, so this test proves agreement only; what a
        // listing should contain is settled by the table in the first test.
        const int expected = ParseProbeListing(body, whole);
        // The bound is inclusive, so a body of n bytes is cut in n + 1 ways, among them an empty
        // first piece and an empty last one.
        for (size_t cut = 0; cut <= body.size(); ++cut) {
            TProbeParser parser;
            parser.Begin();
            parser.Take(std::string_view(body).substr(0, cut));
            parser.Take(std::string_view(body).substr(cut));
            std::vector<TProbeEntry> pieces;
            EXPECT_EQ(parser.Finish(pieces), expected) << "cut at " << cut;
            EXPECT_EQ(Describe(pieces), Describe(whole)) << "cut at " << cut;
        }
        // Byte by byte, no key, value or CR LF pair ever arrives in one piece, so all state
        // between pieces has to live in the parser.
        TProbeParser bytes;
        bytes.Begin();
        // The view points at the loop's own copy of the byte, which is gone after the round. The
        // parser must therefore copy what it wants to keep before Take returns.
        for (char c : body)
            bytes.Take(std::string_view(&c, 1));
        std::vector<TProbeEntry> single;
        EXPECT_EQ(bytes.Finish(single), expected);
        EXPECT_EQ(Describe(single), Describe(whole));
    }
}

namespace {

// One child as OFS/ObjectManager.py manage_get_sortedObjects gives it and
// Python writes it (Item.__repr__ with its path, or persistent's own).
std::string Child(const std::string &idRepr, const std::string &objectRepr) {
    // Both arguments are Python reprs already, so the caller supplies the quotes around the id.
    // Child("'b'", "<File at /f/b>") gives {'id': 'b', 'quoted_id': 'b', 'obj': <File at /f/b>},
    // where the object stands bare and is no Python literal.
    return "{'id': " + idRepr + ", 'quoted_id': " + idRepr + ", 'obj': " + objectRepr + "}";
}

}  // namespace

TEST(ParseObjectList, ReadsIdsAndKindsInTheProbesOrder) {
    // This repr carries no path, and it nests a second pair of angle brackets, so reading only to
    // the first > would end the object too early.
    const std::string userFolder =
        "<OFS.userfolder.UserFolder object at 0x7faa65d418d0 oid 0x2 in <ZODB.Connection.Connection object at "
        "0x7faa66358f50>>";
    struct Case {
        const char *name;
        std::string folder, body;
        int result;
        std::string objects;
    };
    // The paths in the reprs prove whose listing it is: for /f/dm the objects lie at /f/dm and
    // /f/other, children of /f, so the answer is refused with -3. A path may have more in front,
    // as /site/f/x has for /f. An unknown class keeps its entry with an empty type. In the escaped
    // id, \xa0 becomes the UTF-8 bytes C2 A0 and the doubled backslash a single one.
    const std::vector<Case> cases = {
        // Zope answers 204 with nothing for an empty folder.
        {"an empty folder", "/f", "", 0, ""},
        {"an error page", "/f", "<!DOCTYPE html>\n<html>", -3, ""},
        {"the root, as 5.13 gave it", "/",
         "[" + Child("'acl_users'", userFolder) + ", " + Child("'index_html'", "<ZopePageTemplate at /index_html>") +
             ", " + Child("'dm'", "<DTMLMethod at /dm>") + ", " + Child("'sub'", "<Folder at /sub>") + "]",
         0, "acl_users|||User Folder|;dm|||DTML Method|;index_html|||Page Template|;sub|||Folder|;"},
        {"sorted as the probe sorts, an id twice shown once", "/f",
         "[" + Child("'b'", "<File at /f/b>") + ", " + Child("'_x'", "<Image at /f/_x>") + ", " +
             Child("'A'", "<OrderedFolder at /f/A>") + ", " + Child("'b'", "<Folder at /f/b>") + "]",
         0, "_x|||Image|;A|||Folder (Ordered)|;b|||File|;"},
        {"escapes and quotes in ids", "/f",
         "[" + Child("\"it's\"", "<DTMLDocument at /f/it's>") + ", " +
             Child("'caf\xc3\xa9\\xa0\\\\'", "<PythonScript at /f/caf\xc3\xa9\xc2\xa0\\>") + "]",
         0, "caf\xc3\xa9\xc2\xa0\\|||Script (Python)|;it's|||DTML Document|;"},
        {"a class Quillet does not know", "/f", "[" + Child("'x'", "<Widget at /f/x>") + "]", 0, "x||||;"},
        {"below a virtual host's root", "/f", "[" + Child("'x'", "<Folder at /site/f/x>") + "]", 0, "x|||Folder|;"},
        // A DTML Method acquires its folder's listing: its siblings.
        {"a leaf's answer is its folder's", "/f/dm",
         "[" + Child("'dm'", "<DTMLMethod at /f/dm>") + ", " + Child("'other'", "<File at /f/other>") + "]", -3, ""},
        {"nothing says where the objects live", "/f", "[" + Child("'acl_users'", userFolder) + "]", -3, ""},
        {"cut short", "/f", "[" + Child("'a'", "<File at /f/a>") + ", {'id': 'b', 'quot", -3, ""},
        {"more after the list", "/f", "[" + Child("'a'", "<File at /f/a>") + "] and more", -3, ""},
    };
    for (const Case &c : cases) {
        std::vector<TProbeEntry> entries;
        EXPECT_EQ(ParseObjectList(c.body, c.folder, entries), c.result) << c.name;
        EXPECT_EQ(Describe(entries), c.objects) << c.name;
    }
}

// Against the double and both real servers: the ids and kinds come apart
// from the titles and sizes, agree with what the probe lists, and a leaf
// or a login that may not see the management listing gets none.
TEST_F(CoreTest, TheIdsAndKindsComeWithoutTitlesAndAgreeWithTheProbe) {
    ZopeDouble &zope = Zope();
    // Each child has a title, so the check for empty titles further down means something. b_method
    // is loaded before A_doc, yet has to be listed after it.
    const QJsonArray children = {Method("b_method", "<p>x</p>", "Title of b"), Document("A_doc", "<p>x</p>", "Title of A"),
                                 Folder("c_folder", {}, "Title of c"),
                                 FileObject("d_file.css", "x", "text/css", "Title of d"),
                                 PageTemplate("e_page", "<p>x</p>", "Title of e"),
                                 PythonScript("f_script", "return 1\n", "", "Title of f")};
    zope.Load(Root({Folder("f", children), Folder("empty")}));
    ASSERT_EQ(Connect().Listing.Result, xrOk);

    const TListing kinds = Session.ListKinds("/f");
    const TListing probe = Session.List("/f");
    ASSERT_EQ(kinds.Result, xrOk);
    ASSERT_EQ(probe.Result, xrOk);
    std::string fromKinds, fromProbe;
    for (const TProbeEntry &e : kinds.Entries) {
        fromKinds += e.Id + "|" + e.MetaType + ";";
        // Joining the two strings checks both at once, since the result is empty only if each of
        // them is.
        EXPECT_EQ(e.Title + e.SizeText, "") << e.Id;
    }
    for (const TProbeEntry &e : probe.Entries)
        fromProbe += e.Id + "|" + e.MetaType + ";";
    // The kinds are compared with fixed text before they are compared with the probe, because two
    // listings that were wrong in the same way would still be equal.
    EXPECT_EQ(fromKinds, "A_doc|DTML Document;b_method|DTML Method;c_folder|Folder;d_file.css|File;"
                         "e_page|Page Template;f_script|Script (Python);");
    EXPECT_EQ(fromKinds, fromProbe);

    // An empty folder is a good answer with no entries, not xrNoAnswer. This has to run before the
    // leaf is asked, because after that the session gives no more kinds.
    const TListing none = Session.ListKinds("/empty");
    EXPECT_EQ(none.Result, xrOk);
    EXPECT_TRUE(none.Entries.empty());
    // A leaf's answer lists its siblings: no listing, and no more asking.
    EXPECT_EQ(Session.ListKinds("/f/b_method").Result, xrNoAnswer);
    zope.ResetLog();
    // The same folder gave its kinds earlier in this test, so the refusal comes from what the
    // session remembers. The log was cleared just before and stays empty, which shows that no
    // request went out.
    EXPECT_EQ(Session.ListKinds("/f").Result, xrNoAnswer);
    EXPECT_TRUE(zope.RequestLines().empty());

    // The viewer may not see management screens (401): asked once, then
    // the probe alone.
    TZopeSession viewer;
    // The viewer gets a session of its own, as the fixture's has already stopped asking and would
    // hide the 401.
    TServer server = ServerFor(zope);
    server.UserName = zope.Opts().Viewer;
    server.Password = zope.Opts().ViewerPassword;
    viewer.Begin(server);
    // Cleared after Begin, so that the count below covers nothing but the two ListKinds calls.
    zope.ResetLog();
    EXPECT_EQ(viewer.ListKinds("/f").Result, xrNoAnswer);
    EXPECT_EQ(viewer.ListKinds("/f").Result, xrNoAnswer);
    EXPECT_EQ(QuilletRequests(zope).size(), 1u);
}
