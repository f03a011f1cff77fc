// The probe's answer read into objects: order, values by key, and what is
// no listing at all.

#include "lib/ProbeLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One object's five lines as the probe writes them.
std::string Block(const std::string &id, const std::string &title, const std::string &size,
                  const std::string &type) {
    return "_id_" + id + "=" + id + "\ntitle_" + id + "=" + title + "\nsize_" + id + "=" + size + "\ntype_" + id +
           "=" + type + "\ndatetime_" + id + "=problem!\n";
}

std::string Describe(const std::vector<TProbeEntry> &entries) {
    std::string out;
    for (const auto &e : entries)
        out += e.Id + "|" + e.Title + "|" + e.SizeText + "|" + e.MetaType + "|" + e.DateTime + ";";
    return out;
}

}  // namespace

TEST(ParseProbeListing, ReadsObjectsInTheListingsOrder) {
    struct Case {
        const char *name;
        std::string body;
        int result;
        std::string objects;
    };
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
    EXPECT_EQ(MetaTypeIndex(names, "dtml method"), 2);
    EXPECT_EQ(MetaTypeIndex(names, "Page Template"), 0);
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
        const int expected = ParseProbeListing(body, whole);
        for (size_t cut = 0; cut <= body.size(); ++cut) {
            TProbeParser parser;
            parser.Begin();
            parser.Take(std::string_view(body).substr(0, cut));
            parser.Take(std::string_view(body).substr(cut));
            std::vector<TProbeEntry> pieces;
            EXPECT_EQ(parser.Finish(pieces), expected) << "cut at " << cut;
            EXPECT_EQ(Describe(pieces), Describe(whole)) << "cut at " << cut;
        }
        TProbeParser bytes;
        bytes.Begin();
        for (char c : body)
            bytes.Take(std::string_view(&c, 1));
        std::vector<TProbeEntry> single;
        EXPECT_EQ(bytes.Finish(single), expected);
        EXPECT_EQ(Describe(single), Describe(whole));
    }
}
