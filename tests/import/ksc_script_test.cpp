// KSC scripts: the line checks, the add lines as people write them, the
// conversion to frames, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "editor/document/frame_file_io.h"
#include "editor/document/karaoke_timing.h"
#include "editor/import/ksc_script.h"

using namespace ksc;
using timing::KaraokeFrameTable;

namespace {

const std::string kHeader = "karaoke := CreateKaraokeObject;";
// Optional in a script: when this line is absent, kClear moves up to second place, and the line
// checks accept both layouts.
const std::string kRows = "karaoke.rows := 2;";
const std::string kClear = "karaoke.clear;";
// GBK: 告 别 的 时 刻
const std::string kFarewell = "\xB8\xE6\xB1\xF0\xB5\xC4\xCA\xB1\xBF\xCC";

// Builds one add line from its fields as they stand. A quote in the lyric is not doubled here, so
// a caller needing one must double it. The tail lands after the fourth field, inside the
// parenthesis, as in ", RGB(255,0,0)".
std::string add(const std::string& start, const std::string& end, const std::string& lyric,
                const std::string& durations, const std::string& tail = "") {
    return "karaoke.add('" + start + "', '" + end + "', '" + lyric + "', '" + durations + "'" +
           tail + ");";
}

// "mm:ss.fff"
std::string timeText(std::int64_t ms) {
    // Pads to two digits but never cuts, so 100 minutes stay "100". With the padded milliseconds
    // below, 62,003 ms becomes "01:02.003".
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string millis = std::to_string(ms % 1000);
    millis.insert(0, 3 - millis.size(), '0');
    return two(ms / 60'000) + ":" + two(ms / 1000 % 60) + "." + millis;
}

// Wraps the lines under test in a valid opening and converts them into one table per test. The
// table is zeroed once, in the constructor, so a second convert in the same test starts from what
// the first one left.
class KscConversion : public ::testing::Test {
protected:
    KscConversion() : table(std::make_unique<KaraokeFrameTable>()) {
        std::memset(table.get(), 0, sizeof *table);
    }
    // Returns nullopt on success, else the refusal's message. The frame time is in units of 100
    // ns: the default 400,000 is 40 ms, or 25 fps. KSCFileOK is expected to pass first, so a
    // message returned here comes from the conversion and not from the line checks.
    std::optional<std::string> convert(std::vector<std::string> body, double frameTime = 400'000) {
        std::vector<std::string> lines = {kHeader, kRows, kClear};
        lines.insert(lines.end(), body.begin(), body.end());
        EXPECT_EQ(KSCFileOK(lines), nullptr);
        return convertScript(lines, frameTime, *table);
    }
    // Slots count from 1, across the whole script and not per line.
    std::pair<std::int32_t, std::int32_t> frames(std::int32_t slot) const {
        return {table->slot(slot).startFrame, table->slot(slot).endFrame};
    }
    std::unique_ptr<KaraokeFrameTable> table;
};

// The second line may be rows or clear; if it is rows, the third must be clear. Lines after that
// need the karaoke prefix, except the last two: "end" passes as fourth of five lines but is
// refused as third of five.
TEST(KscCheck, LineChecksGiveTheirMessages) {
    using Lines = std::vector<std::string>;
    const std::string a = add("00:01.000", "00:02.000", "a", "1000");
    const struct {
        Lines lines;
        const char* message;
    } cases[] = {
        {{kHeader, kRows, kClear, a}, nullptr},
        {{kHeader, kClear, a, a}, nullptr},
        {{"  karaoke:=CreateKaraokeObject;", kClear}, nullptr},
        {{kHeader, kClear, "karaoke.songname := 'x';", "karaoke.TimeAfterAnimate := 2000;", a},
         nullptr},
        {{kHeader, kClear, a, "end", "."}, nullptr},  // the last two lines may be anything
        {{kHeader, kClear, a, "// note", a, a}, kUnprefixedLines},
        {{kHeader, kClear, "end", a, a}, kUnprefixedLines},
        {{kHeader, kRows, a}, kThirdLine},
        {{kHeader, kRows}, kThirdLine},  // a missing third line is empty
        {{kHeader}, kSecondLine},
        {{kHeader, "karaoke.rows = 2;", kClear}, kSecondLine},
        {{"karoake := CreateKaraokeObject;", kClear}, kFirstLine},
        {{"karaoke = CreateKaraokeObject;", kClear}, kFirstLine},
        {{"karaoke := CreateKaraokeObject", kClear}, kFirstLine},
        {{""}, kFirstLine},
        {{}, kFirstLine},
    };
    for (const auto& c : cases) {
        // A null result means the script passed. It is compared as empty text, so both sides can
        // be printed and matched as strings.
        const char* message = KSCFileOK(c.lines);
        EXPECT_STREQ(message ? message : "", c.message ? c.message : "")
            << (c.lines.empty() ? "" : c.lines.front());
    }
}

TEST(KscCheck, FilesAsPeopleWriteThem) {
    // CR LF line ends, blank lines, no end after the last line.
    const std::string file = kHeader + "\r\n" + kRows + "\r\n\r\n" + kClear + "\r\n   \r\n" +
                             "karaoke.songname := 'x';\r\n" +
                             add("00:01.000", "00:02.000", "ab", "400,600", ", RGB(255,0,0)");
    // Blank lines, and those holding just spaces, must be dropped before KSCFileOK, which goes by
    // position: with the blank line kept, clear would be fourth and not third. Seven lines become
    // five.
    const auto lines = scriptLines(timing::splitTextLines(file));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(KSCFileOK(lines), nullptr);
    auto table = std::make_unique<KaraokeFrameTable>();
    ASSERT_EQ(convertScript(lines, 400'000, *table), std::nullopt);
    EXPECT_EQ(table->count, 2);
    // The line starts at 1,000 ms and its characters take 400 and 600 ms, so the second ends at
    // 2,000 ms, which is frame 50 at 40 ms a frame.
    EXPECT_EQ(table->slot(2).endFrame, 50);
}

// A doubled quote inside a field stands for one quote, so '''' is the lyric of a single quote. A
// fifth argument is accepted if unquoted and is not kept in AddLine. After the semicolon a //
// comment may follow, but no other text.
TEST(KscFields, AddLinesAreTokenised) {
    const struct {
        const char* line;
        std::optional<AddLine> fields;
    } cases[] = {
        {"karaoke.add('00:01.000','00:02.000','ab','1,2');",
         AddLine{"00:01.000", "00:02.000", "ab", "1,2"}},
        {"  karaoke.add( '1:00.000' , '1:01.000' , 'a b' , '5' ) ; // x",
         AddLine{"1:00.000", "1:01.000", "a b", "5"}},
        {"karaoke.add('a', 'b', 'it''s', '1,2,3,4', RGB(255, 0, 0));",
         AddLine{"a", "b", "it's", "1,2,3,4"}},
        {"karaoke.add('a', 'b', '''', '1');", AddLine{"a", "b", "'", "1"}},
        {"karaoke.add('a', 'b', 'c');", std::nullopt},                  // three fields
        {"karaoke.add('a', 'b', 'c', 'd', 'e');", std::nullopt},        // five quoted
        {"karaoke.add('a', 'b', 'c', 'd', );", std::nullopt},           // empty fifth
        {"karaoke.add('a', 'b', 'c', 'd', RGB(1,2,3);", std::nullopt},  // unclosed
        {"karaoke.add('a', 'b', 'c, 'd');", std::nullopt},              // a quote missing
        {"karaoke.add('a', 'b', 'c', 'd')", std::nullopt},              // no ";"
        {"karaoke.add('a', 'b', 'c', 'd'); x", std::nullopt},
        {"karaoke.add('a' 'b', 'c', 'd');", std::nullopt},
        {"karaoke.add('a', 'b', 'c', 'd", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fields = parseAddLine(c.line);
        // An ASSERT, since the comparisons below dereference both optionals; after it, checking
        // one for a value covers both.
        ASSERT_EQ(fields.has_value(), c.fields.has_value()) << c.line;
        if (!fields) continue;
        EXPECT_EQ(fields->start, c.fields->start) << c.line;
        EXPECT_EQ(fields->end, c.fields->end) << c.line;
        EXPECT_EQ(fields->lyric, c.fields->lyric) << c.line;
        EXPECT_EQ(fields->durations, c.fields->durations) << c.line;
    }
    // The add text sits inside another statement's string, so finding it somewhere in a line is
    // not enough to make an add line.
    EXPECT_FALSE(isAddLine("karaoke.songname := 'karaoke.add(x);';"));
}

// Minutes may have one to three digits, but seconds need exactly two and milliseconds exactly
// three, with no sign or leading space. For example 07:09.999 is 7 x 60,000 + 9,999 = 429,999 ms.
TEST(KscFields, TimesAndDurations) {
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } times[] = {
        {"00:01.500", 1'500},        {"03:34.748", 214'748},        {"07:09.999", 429'999},
        {"100:00.000", 6'000'000},   {"1:02.003", 62'003},          {"0:1.500", std::nullopt},
        {"00:01.50", std::nullopt},  {"00:01:500", std::nullopt},   {"00.01:500", std::nullopt},
        {"0a:01.500", std::nullopt}, {"1000:00.000", std::nullopt}, {"", std::nullopt},
        {"-1:00.000", std::nullopt}, {" 00:01.500", std::nullopt},
    };
    for (const auto& t : times) EXPECT_EQ(parseTime(t.text), t.ms) << t.text;

    using D = std::vector<std::int64_t>;
    EXPECT_EQ(parseDurations("462", 1), (D{462}));
    // The second argument is the number of characters in the lyric; the list must have exactly
    // that many values. Spaces around a value are allowed, an empty value is not.
    EXPECT_EQ(parseDurations("462, 383 ,1", 3), (D{462, 383, 1}));
    EXPECT_EQ(parseDurations("462,383", 3), std::nullopt);  // fewer than characters
    EXPECT_EQ(parseDurations("1,2,3", 2), std::nullopt);
    EXPECT_EQ(parseDurations("1,,3", 3), std::nullopt);
    EXPECT_EQ(parseDurations("1,x,3", 3), std::nullopt);
    // Ten digits are refused; nine are still accepted, as the conversion of 999999999 in
    // RefusalsTellWhatIsWrong shows.
    EXPECT_EQ(parseDurations("1234567890", 1), std::nullopt);
    EXPECT_EQ(parseDurations("", 1), std::nullopt);
}

// Both ties land on the even neighbour: 12.5 goes down to 12 and 37.5 up to 38. Rounding halves
// upward would give 13 for the first.
TEST_F(KscConversion, FramesRoundHalfToEvenAndStayExactPastInt32Products) {
    // At 25 fps 1,500 ms is frame 37.5 and 500 ms frame 12.5.
    ASSERT_EQ(convert({add("00:00.500", "00:01.500", "a", "1000"),
                       add("03:34.748", "03:34.749", "b", "1"),
                       add("07:09.000", "12:00.040", kFarewell, "1,2,3,4,5")}),
              std::nullopt);
    // One slot for each of the single letters and five for kFarewell, whose ten bytes are five
    // two-byte characters.
    EXPECT_EQ(table->count, 7);
    EXPECT_EQ(frames(1), std::make_pair(12, 38));
    // 214,749 ms x 10,000 no longer fits 32 bits.
    EXPECT_EQ(frames(2), std::make_pair(5'369, 5'369));  // 5368.7, 5368.725
    EXPECT_EQ(table->slot(3).line, 3);
    EXPECT_EQ(frames(3).first, 10'725);   // 429,000 / 40
    // The last character ends at the line's own end time, 12:00.040, and not at the sum of the
    // durations: 429,000 + 15 ms would give frame 10,725.
    EXPECT_EQ(frames(7).second, 18'001);  // 720,040 / 40
    // Slot 6 is the fourth character of the third line, so its end is the start plus four
    // durations: 429,010 / 40 = 10,725.25, frame 10,725.
    EXPECT_EQ(frames(6).second, std::nearbyint((429'000 + 1 + 2 + 3 + 4) / 40.0));

    // At 29.97 fps.
    ASSERT_EQ(convert({add("00:01.000", "00:02.000", "ab", "500,500")}, 333'667), std::nullopt);
    EXPECT_EQ(frames(1), std::make_pair(30, 45));  // 29.97, 44.96
    EXPECT_EQ(frames(2), std::make_pair(45, 60));  // 59.94
}

// Checks a generated song against a separate calculation of each character's frames. The seed is
// fixed and mt19937's sequence is set by the standard, so each run converts the same script.
TEST_F(KscConversion, EachCharacterGetsItsOwnDuration) {
    std::mt19937 random(7);
    std::vector<std::string> body;
    std::vector<std::vector<std::int64_t>> durations;
    std::vector<std::int64_t> starts, ends;
    std::int64_t at = 0;
    for (int line = 0; line < 40; ++line) {
        std::string lyric, field;
        const int n = 1 + static_cast<int>(random() % 12);
        durations.emplace_back();
        for (int c = 0; c < n; ++c) {
            if (random() % 3 == 0) {
                lyric += static_cast<char>('a' + random() % 26);
            } else {  // a GB2312 character: both bytes 0xB0..0xF7
                lyric += static_cast<char>(0xB0 + random() % 0x48);
                // Adding 0 to 0x5D to 0xA1 gives a second byte of 0xA1..0xFE. Both bytes lie above
                // ASCII, so neither can be taken for a quote or a bracket that would make the
                // conversion refuse the line.
                lyric += static_cast<char>(0xA1 + random() % 0x5E);
            }
            // Durations of 1 to 900 ms include ones shorter than a frame, so a character may start
            // and end on the same frame.
            durations.back().push_back(1 + static_cast<std::int64_t>(random() % 900));
            field += (c ? "," : "") + std::to_string(durations.back().back());
        }
        starts.push_back(at);
        for (auto d : durations.back()) at += d;
        ends.push_back(at);
        // The end time given is the start plus the sum of the durations. The check below relies on
        // this, because the last character's end is taken from this field.
        body.push_back(add(timeText(starts.back()), timeText(at), lyric, field));
        // Leaves a pause of 0 to 2,999 ms, so lines may touch but never overlap.
        at += random() % 3000;
    }
    const double frameTime = 333'667.0;
    ASSERT_EQ(convert(body, frameTime), std::nullopt);
    auto frameOf = [&](std::int64_t ms) {
        // Rounds the exact time once. Adding up rounded durations would let the error grow along
        // the line.
        return static_cast<std::int32_t>(std::nearbyint(ms * 10'000.0 / frameTime));
    };
    std::int32_t slot = 1;
    for (std::size_t line = 0; line < durations.size(); ++line) {
        // The running time starts afresh from each line's start, while slot runs on across lines.
        std::int64_t sung = starts[line];
        for (std::size_t c = 0; c < durations[line].size(); ++c, ++slot) {
            EXPECT_EQ(table->slot(slot).line, static_cast<std::int32_t>(line + 1));
            EXPECT_EQ(table->slot(slot).column, static_cast<std::int32_t>(c + 1));
            EXPECT_EQ(table->slot(slot).startFrame, frameOf(sung)) << slot;
            sung += durations[line][c];
            EXPECT_EQ(table->slot(slot).endFrame, frameOf(sung)) << slot;
        }
    }
    EXPECT_EQ(table->count, slot - 1);
    // The converted table must also pass the check that karaoke frame tables get elsewhere, not
    // just match the expected numbers.
    EXPECT_EQ(timing::checkKaraokeFrames(*table), timing::FrameFileError::None);
}

TEST_F(KscConversion, RefusalsTellWhatIsWrong) {
    // With both kinds of bracket in one lyric the two messages are joined, the square bracket's
    // first. In that case the seven durations match the seven characters, so the brackets are the
    // sole reason to refuse.
    const std::string both = std::string(kBracketInLyric) + kParenthesisInLyric;
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {add("00:01.000", "00:02.000", "a[b]", "1,2,3,4"), kBracketInLyric},
        {add("00:01.000", "00:02.000", "a(b)", "1,2,3,4"), kParenthesisInLyric},
        {add("00:01.000", "00:02.000", kFarewell + "[(", "1,2,3,4,5,6,7"), both},
        {add("00:01.000", "00:02.000", "ab", "1"), kCannotConvert},
        {add("00:01.000", "00:02.000", "ab", "1,2,3"), kCannotConvert},
        {add("0:1.000", "00:02.000", "a", "1"), kCannotConvert},
        {add("00:01.000", "00:02.00", "a", "1"), kCannotConvert},
        {add("00:01.000", "00:02.000", "a", "x"), kCannotConvert},
        {"karaoke.add('00:01.000', '00:02.000', 'a');", kCannotConvert},
        {"karaoke.add('00:01.000', '00:02.000', 'a', '1'", kCannotConvert},
    };
    // Each line stands last in its script, where the line checks let it through, so the refusal
    // has to come from convertScript.
    for (const auto& c : cases) EXPECT_EQ(convert({c.line}), c.message) << c.line;

    // Nothing read, and no frame time.
    EXPECT_EQ(convertScript({}, 400'000, *table), kCannotConvert);
    // The frame time divides the times, so zero must be refused before use.
    EXPECT_EQ(convert({add("00:01.000", "00:02.000", "a", "1")}, 0), kCannotConvert);
    // A frame past 32 bits: 90 characters of 999,999,999 ms at 25 fps.
    std::string field = "999999999";
    // The 90th character starts after 89 durations, at about 2,225,000,000 frames, above the
    // 32-bit limit of 2,147,483,647.
    for (int i = 1; i < 90; ++i) field += ",999999999";
    EXPECT_EQ(convert({add("00:00.000", "00:00.000", std::string(90, 'a'), field)}),
              kCannotConvert);
    // 80 values of nine digits and 79 commas make 799 characters. The last start, after 79
    // durations, is about frame 1,975,000,000 and still fits, so the refusal above is due to size
    // alone.
    EXPECT_EQ(convert({add("00:00.000", "00:00.000", std::string(80, 'a'), field.substr(0, 799))}),
              std::nullopt);
}

TEST_F(KscConversion, ScriptsWithoutAddLinesAndEmptyLyrics) {
    // A script with no add lines is a success with an empty table, unlike the script with no lines
    // at all, which is refused.
    ASSERT_EQ(convertScript({kHeader, kClear}, 400'000, *table), std::nullopt);
    EXPECT_EQ(table->count, 0);
    // An empty lyric keeps its line number: the next one is line 2.
    ASSERT_EQ(convert({add("00:01.000", "00:02.000", "", ""),
                       add("00:03.000", "00:04.000", "x", "1000")}),
              std::nullopt);
    EXPECT_EQ(table->count, 1);
    EXPECT_EQ(table->slot(1).line, 2);
    EXPECT_EQ(frames(1), std::make_pair(75, 100));
}

}  // namespace
