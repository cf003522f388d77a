#include <gtest/gtest.h>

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
}

TEST(Gbk, SplitsByTheTwoHighBytesRule) {
    struct Case {
        std::string text;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"Ab", {1, 1}},
        {"\xD7\xD6", {2}},
        {"\x81\x40", {1, 1}},  // trail byte below 0x80: two characters
        {"a\xD7", {1, 1}},     // lone lead byte at the end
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
    char field[6];
    setFixedField(field, sizeof field, "ab\xD7\xD6\xC4\xBB", 5);
    EXPECT_EQ(fixedField(field, sizeof field), "ab\xD7\xD6");
    EXPECT_EQ(field[5], '\0');

    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(fixedField(unterminated, sizeof unterminated), "wxyz");
}
