/*
 * Checks that listing lines survive being written as RTF and read back, and that the reader copes
 * with rich-edit output, plain text and damaged input. Lines are GBK byte strings. readListingFile
 * takes whatever a file holds and tells RTF from plain text, while readListingRtf is given RTF
 * directly.
 */
#include <gtest/gtest.h>

#include "editor/document/listing_rtf.h"
#include "platform/text/gbk.h"

namespace document {
namespace {

using platform::text::utf8ToGbk;

TEST(ListingRtf, RoundTripsAwkwardLines) {
    // These lines hold what RTF gives a meaning to: backslashes, braces, a literal \par, a tab.
    // The three characters after d have the GBK trail bytes 0x5C, 0x7B and 0x7D, which are the
    // codes of \, { and }.
    const std::vector<std::string> lines = {
        "Sub(1)",
        "   Name = " + utf8ToGbk("卡拉OK字幕"),
        "   TiTle = a\\b{c}d " + utf8ToGbk("乗亄亇") + " \\par",
        "   StartFrame = 0",
        "",
        "  two  spaces ",
        "tab\there",
        "End",
    };
    const std::string rtf = writeListingRtf(lines);
    EXPECT_EQ(readListingRtf(rtf), lines);
    EXPECT_EQ(readListingFile(rtf), lines);
}

TEST(ListingRtf, IsWrittenTheWayTheListingControlSavesGbk) {
    const std::string rtf = writeListingRtf({utf8ToGbk("乗") + "{x}"});
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_NE(rtf.find("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"), std::string::npos);  // 宋体
    // The trail byte 0x5C is hex, never a literal backslash.
    EXPECT_NE(rtf.find("\\'81\\'5c\\{x\\}\\par"), std::string::npos);
    for (unsigned char c : rtf) EXPECT_LT(c, 0x80);
}

TEST(ListingRtf, ReadsARichEditDocument) {
    // As a rich-edit control writes it, with destinations to skip, \uN with
    // its fallback, \line, \tab, \bin and stale bytes after the document.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 "
        "Sub(1)\\par\r\n"
        "   Name = \\'bf\\'a8\\par\r\n"
        "   TiTle = \\u23435?\\uc2\\u20307??x\\line second\\tab t\\par\r\n"
        "{\\*\\bin3 }}}}{\\b bold}\\par\r\n"
        "}\r\nSub(9)\\par stale";
    const std::vector<std::string> expected = {"Sub(1)", "   Name = \xbf\xa8",
                                               "   TiTle = " + utf8ToGbk("宋体") + "x", "second\tt",
                                               "bold"};
    EXPECT_EQ(readListingFile(rtf), expected);
}

TEST(ListingRtf, StaleBytesAfterTheDocumentAreIgnored) {
    std::string rtf = writeListingRtf({"Sub(1)", "End"});
    // The tail starts ten bytes before the short document's length, so the leftovers need not
    // begin at a control word.
    rtf += writeListingRtf({"Sub(1)", "End", "Sub(2)", "End"}).substr(rtf.size() - 10);
    EXPECT_EQ(readListingFile(rtf), (std::vector<std::string>{"Sub(1)", "End"}));
}

TEST(ListingRtf, PlainTextIsReadAsLines) {
    // CRLF, LF and CR each end one line, and the last line needs no ending.
    EXPECT_EQ(readListingFile("Sub(1)\r\n   Name = K\nEnd\rlast"),
              (std::vector<std::string>{"Sub(1)", "   Name = K", "End", "last"}));
    EXPECT_EQ(readListingFile(""), std::vector<std::string>{});
    // An opening brace alone does not make a file RTF.
    EXPECT_EQ(readListingFile("{not rtf}\n"), std::vector<std::string>{"{not rtf}"});
}

TEST(ListingRtf, ADocumentCutShortKeepsWhatItHolds) {
    const std::string rtf = writeListingRtf({"Sub(1)", "End", "Sub(2)"});
    EXPECT_EQ(readListingRtf(rtf.substr(0, rtf.find("Sub(2)"))),
              (std::vector<std::string>{"Sub(1)", "End"}));
    // A hex escape cut after one digit and a \bin length far beyond the end both yield no lines.
    EXPECT_EQ(readListingRtf("{\\rtf1 \\'4"), std::vector<std::string>{});
    EXPECT_EQ(readListingRtf("{\\rtf1 \\bin99999999 x}"), std::vector<std::string>{});
}

}  // namespace
}  // namespace document
