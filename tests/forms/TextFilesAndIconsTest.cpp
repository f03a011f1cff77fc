// The two fixed texts and the meta-type icons.

#include "forms/Icons.h"
#include "forms/Quillet_TextFiles.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps empty parts: "a\rb\r" gives "a", "b" and "", and an empty text gives one empty part. A
// trailing CR in the names would therefore show up as one name too many.
std::vector<std::string> SplitAtCR(const std::string &text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\r', start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

TEST(MetaTypeNames, holdsTheServerNamesInIconOrderWithoutTrailingCR) {
    // New names go at the end, so that every older icon keeps its index.
    const std::vector<std::string> expected = {
        "Unknown", "Folder", "User Folder", "Control Panel", "DTML Document", "DTML Method",
        "External Method", "File", "MetaPublisher", "Image", "Z SQL Method", "worldpilot",
        "zcatalog", "Database Management", "Version Management", "Product Management",
        "Product", "Broken Product", "Broken Because Product is Gone",
        "Page Template", "Script (Python)", "Folder (Ordered)", "BTreeFolder2"};
    const std::string text = MetaTypeNames();
    EXPECT_EQ(SplitAtCR(text), expected);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\r');
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(HelpPage, isOnePageInsideOneFontElementOnTheYellowBackground) {
    const std::string page = HelpPageText();
    EXPECT_EQ(page.find('\n'), std::string::npos) << "lines are separated by CR only";

    const size_t body = page.find("<body bgcolor=\"#FFFFCC\">");
    const size_t font = page.find(
        "<font style=\"font-size:9pt;font-family:verdana,helvetica,arial\">");
    const size_t version = page.find("version is 0.5B");
    const size_t fontEnd = page.rfind("</font>");
    const size_t bodyEnd = page.rfind("</body>");
    // The positions are checked before they are compared, because npos is the largest size_t: a
    // missing "</body>" would pass as lying behind everything else.
    ASSERT_NE(body, std::string::npos);
    ASSERT_NE(font, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    ASSERT_NE(fontEnd, std::string::npos);
    ASSERT_NE(bodyEnd, std::string::npos);
    EXPECT_LT(body, font);
    EXPECT_LT(font, version);
    EXPECT_LT(version, fontEnd);
    EXPECT_LT(fontEnd, bodyEnd);
    // Everything shown sits in the one font element: only line breaks lie
    // between it and the body's tags.
    const size_t bodyOpenEnd = page.find('>', body) + 1;
    EXPECT_EQ(page.substr(bodyOpenEnd, font - bodyOpenEnd).find_first_not_of('\r'),
              std::string::npos);
    const size_t fontCloseEnd = fontEnd + std::string("</font>").size();
    EXPECT_EQ(page.substr(fontCloseEnd, bodyEnd - fontCloseEnd).find_first_not_of('\r'),
              std::string::npos);
    // The search starts one character further on, so the first element does not find itself.
    EXPECT_EQ(page.find("<font", font + 1), std::string::npos);
}

TEST(MetaTypeImages, areOneDistinctDrawnIconOfSixteenPixelsForEachName) {
    const std::vector<QPixmap> images = MetaTypeImages();
    // Names and icons belong together by index, so their numbers must agree.
    ASSERT_EQ(images.size(), SplitAtCR(MetaTypeNames()).size());
    std::vector<QImage> pictures;
    for (size_t i = 0; i < images.size(); ++i) {
        ASSERT_EQ(images[i].size(), QSize(16, 16)) << "icon " << i;
        // QImage also counts a difference in format as unequal. With one format for all, the
        // comparison below is about the pixels.
        const QImage img = images[i].toImage().convertToFormat(QImage::Format_ARGB32);
        bool drawn = false;
        // One pixel that is not fully transparent is enough, and both loops stop there.
        for (int y = 0; y < 16 && !drawn; ++y)
            for (int x = 0; x < 16 && !drawn; ++x)
                drawn = qAlpha(img.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << "icon " << i << " is empty";
        pictures.push_back(img);
    }
    // Compares every pair once; 23 icons make 253 pairs.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "icons " << i << " and " << j << " look the same";
}
