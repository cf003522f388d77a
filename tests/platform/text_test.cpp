#include <gtest/gtest.h>

#include <cstring>

#include "platform/text/gbk.h"

using namespace platform::text;

TEST(Gbk, RoundTripsChineseAndAscii) {
    const std::string utf8 = "字幕 Ab 乗亄亇";
    const std::string gbk = utf8ToGbk(utf8);
    EXPECT_EQ(gbk.substr(0, 4), "\xD7\xD6\xC4\xBB");
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
}

TEST(Gbk, EachUndecodableByteBecomesOneReplacement) {
    // 0xFF is never a GBK lead byte; a lone lead byte at the end is incomplete.
    EXPECT_EQ(gbkToUtf8("a\xFF"
                        "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(gbkToUtf8("a\xFF\xFF"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(gbkToUtf8("a\xD7"), "a\xEF\xBF\xBD");
}

TEST(Gbk, UnencodableCharacterBecomesQuestionMark) {
    EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");                     // an emoji
    EXPECT_EQ(utf8ToGbk("a\xC3"), "a?");  // cut UTF-8
    EXPECT_EQ(utf8ToGbk("a\xC3\x9F"
                        "b"),
              "a?b");  // ß, two bytes of UTF-8
}

TEST(Gbk, SplitsByTheTwoHighBytesRule) {
    struct Case {
        std::string text;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"Ab", {1, 1}},
        {"\xD7\xD6", {2}},
        {"\x81\x40", {1, 1}},  // trail byte below 0x80: two characters
        {"\x81\x7F", {1, 1}},
        {"\x7F\x81", {1, 1}},
        {"a\xD7", {1, 1}},  // lone lead byte at the end
        {"\x80\x80", {2}},
        {"\x80"
         "a",
         {1, 1}},
        {"\xD7\xD6\xC4", {2, 1}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> lengths;
        std::size_t expectedOffset = 0;
        for (GbkChar ch : splitGbkChars(c.text)) {
            EXPECT_EQ(ch.offset, expectedOffset);
            expectedOffset += ch.length;
            lengths.push_back(ch.length);
        }
        EXPECT_EQ(lengths, c.lengths) << c.text;
    }
}

TEST(Gbk, FixedFieldsAreBoundedAndNeverSplitACharacter) {
    // Field of 6 inside a larger buffer: what it held before goes, nothing
    // past it is touched.
    const struct {
        std::string value;
        std::size_t maxBytes;
        std::string kept;
    } cases[] = {
        {"ab\xD7\xD6\xC4\xBB", 5, "ab\xD7\xD6"},  // 字 would be split: left out
        {"ab\xD7\xD6", 4, "ab\xD7\xD6"},          // an exact fit
        {"abcdefghij", 10, "abcdef"},             // at most the field, unterminated
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        char buffer[10];
        std::memset(buffer, 'x', sizeof buffer);
        setFixedField(buffer, 6, c.value, c.maxBytes);
        EXPECT_EQ(fixedField(buffer, 6), c.kept) << c.value;
        for (std::size_t i = c.kept.size(); i < 6; ++i) EXPECT_EQ(buffer[i], '\0') << c.value;
        EXPECT_EQ(std::string(buffer + 6, 4), "xxxx") << c.value;
    }

    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(fixedField(unterminated, sizeof unterminated), "wxyz");
}
