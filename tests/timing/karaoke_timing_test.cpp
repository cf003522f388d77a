// The karaoke capture model: splitting lyrics into the table, selecting,
// recording, editing by hand, and the .FRA read back into lines.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/document/karaoke_timing.h"
#include "timing/timing_files_fixture.h"

using namespace timing;

namespace {

using KaraokeCaptureFiles = TimingFolder;

// GBK bytes of 你 好 (two double-byte characters each).
const std::string kNi = "\xC4\xE3";
const std::string kHao = "\xBA\xC3";

struct SlotView {
    std::int32_t line, column, byteCount;
    std::string ch;
    bool operator==(const SlotView&) const = default;
};

SlotView view(const KaraokeFrameRecord& slot) {
    return {slot.line, slot.column, slot.byteCount, characterOf(slot)};
}

TEST(KaraokeGetsize, SplitsByTheSharedGbkRule) {
    KaraokeTiming timing;
    timing.readLyrics({kNi + kHao + "ab", "c"});
    const KaraokeFrameTable& t = timing.table();
    ASSERT_EQ(t.count, 5);
    const SlotView expected[] = {
        {1, 1, 2, kNi}, {1, 2, 2, kHao}, {1, 3, 1, "a"}, {1, 4, 1, "b"}, {2, 1, 1, "c"}};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(view(t.slot(n)), expected[n - 1]) << n;
    EXPECT_EQ(timing.characters(), (std::vector<std::string>{kNi, kHao, "a", "b"}));
    EXPECT_EQ(timing.shownCharacter(), kNi);

    // A lead byte that nothing pairs (before a low byte, at the end) is a
    // character of its own, and the split goes on.
    timing.readLyrics(
        {"\xC4"
         "a\xC4"});
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(view(t.slot(1)), (SlotView{1, 1, 1, "\xC4"}));
    EXPECT_EQ(view(t.slot(2)), (SlotView{1, 2, 1, "a"}));
    EXPECT_EQ(view(t.slot(3)), (SlotView{1, 3, 1, "\xC4"}));
}

TEST(KaraokeGetsize, EmptyLinesKeepTheirNumbersAndTheTableStopsAt9999) {
    KaraokeTiming timing;
    timing.readLyrics({"", "x", "", "yz"});
    EXPECT_EQ(timing.table().count, 3);
    EXPECT_EQ(view(timing.table().slot(1)), (SlotView{2, 1, 1, "x"}));
    EXPECT_EQ(view(timing.table().slot(3)), (SlotView{4, 2, 1, "z"}));
    EXPECT_TRUE(timing.characters().empty());  // line 1 has none
    EXPECT_EQ(timing.selectedCharacter(), -1);

    timing.readLyrics({std::string(9'998, 'a') + "bcd"});
    EXPECT_EQ(timing.table().count, 9'999);
    EXPECT_EQ(characterOf(timing.table().slot(9'999)), "b");
    EXPECT_EQ(characterOf(timing.table().slot(10'000)), "d");  // overwritten by each one past it
}

TEST(KaraokeGetsize, ANewLyricResetsFramesButKeepsTheOtherBytes) {
    KaraokeTiming timing;
    timing.readLyrics({"ab"});
    timing.SaveStratClick(5);
    timing.SaveEndClick(9);
    timing.readLyrics({kNi + "c"});
    const KaraokeFrameTable& t = timing.table();
    EXPECT_EQ(t.slot(1).startFrame, 0);
    EXPECT_EQ(t.slot(2).startFrame, 0);
    EXPECT_EQ(t.slot(1).endFrame, 0);
    EXPECT_EQ(t.slot(2).secondByte, 0);  // stale: "c" is one byte, the slot kept what it had
    EXPECT_EQ(t.slot(1).secondByte, 0xE3);
}

TEST(KaraokeCapture, RecordingMovesThroughCharactersAndLines) {
    KaraokeTiming timing;
    timing.readLyrics({kNi + kHao, "", "", "ab"});
    EXPECT_EQ(timing.SaveStratClick(10).focusInfoPanel, true);
    EXPECT_EQ(timing.start(), 10);
    timing.SaveEndClick(14);
    EXPECT_EQ(timing.selectedCharacter(), 1);
    EXPECT_EQ(timing.start(), 14);  // where the first one ended
    timing.SaveEndClick(20);
    // The end of a line's last character starts the next line's first one,
    // across the empty lines, and the selection goes there.
    EXPECT_EQ(timing.selectedLine(), 3);
    EXPECT_EQ(timing.characters(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(timing.start(), 20);
    timing.SaveEndClick(25);
    timing.SaveEndClick(31);
    EXPECT_EQ(timing.selectedLine(), 3);  // the last one: the selection stays
    EXPECT_EQ(timing.selectedCharacter(), 1);

    const KaraokeFrameTable& t = timing.table();
    const std::int32_t frames[][2] = {{10, 14}, {14, 20}, {20, 25}, {25, 31}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(t.slot(n).startFrame, frames[n - 1][0]) << n;
        EXPECT_EQ(t.slot(n).endFrame, frames[n - 1][1]) << n;
    }
    EXPECT_EQ(t.slot(5).startFrame, 31);  // the slot after the last, as the end sets it
}

TEST(KaraokeCapture, NavigationNeverClosesARecordedGap) {
    KaraokeTiming timing;
    timing.readLyrics({"abc", "de"});
    timing.SaveStratClick(10);
    timing.SaveEndClick(20);  // a ends, b starts at 20
    timing.StartChange(25);   // the user leaves a gap before b
    timing.SaveEndClick(30);
    const std::vector<std::uint8_t> before(
        reinterpret_cast<const std::uint8_t*>(&timing.table()),
        reinterpret_cast<const std::uint8_t*>(&timing.table()) + sizeof(KaraokeFrameTable));

    for (int column : {0, 1, 2, 0}) timing.CharListClick(column);
    timing.TiTleTextClick(1);
    timing.TiTleTextClick(0);
    timing.CharListClick(1);
    EXPECT_EQ(timing.start(), 25);
    EXPECT_EQ(timing.end(), 30);
    EXPECT_EQ(std::memcmp(before.data(), &timing.table(), before.size()), 0);
}

TEST(KaraokeCapture, NothingIsWrittenWithoutTextOrSelection) {
    KaraokeTiming timing;
    const std::vector<std::uint8_t> zero(sizeof(KaraokeFrameTable), 0);
    auto unchanged = [&] { return std::memcmp(zero.data(), &timing.table(), zero.size()) == 0; };
    for (auto* warned : {+[](KaraokeTiming& t) { return t.StartChange(4); },
                         +[](KaraokeTiming& t) { return t.EndStartChange(4); },
                         +[](KaraokeTiming& t) { return t.SaveStratClick(4); },
                         +[](KaraokeTiming& t) { return t.SaveEndClick(4); }})
        EXPECT_STREQ(warned(timing).warning, "请先读入字幕文本");
    EXPECT_TRUE(unchanged());

    // An empty text, and a text whose selected line is empty: no selection.
    for (const std::vector<std::string>& text :
         {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        timing.readLyrics(text);
        EXPECT_EQ(timing.SaveStratClick(4).focusInfoPanel, false);
        EXPECT_EQ(timing.SaveEndClick(4).focusInfoPanel, false);
        EXPECT_EQ(timing.StartChange(4).warning, nullptr);
        timing.EndStartChange(4);
        timing.TiTleTextClick(0);
        EXPECT_EQ(timing.selectedLine(), text.empty() ? -1 : 1);
        EXPECT_TRUE(unchanged());
    }
}

TEST_F(KaraokeCaptureFiles, AFrameFileRebuildsItsLinesWithTheEmptyOnes) {
    KaraokeTiming made;
    made.readLyrics({kNi + "a", "", "b" + kHao, "", "", "c"});
    made.SaveStratClick(3);
    for (std::int32_t frame : {7, 9, 12, 15, 19}) made.SaveEndClick(frame);
    const auto path = folder() / "song.fra";
    ASSERT_TRUE(made.saveFrameFile(path));

    KaraokeTiming read;
    ASSERT_EQ(read.readFrameFile(path), FrameFileError::None);
    EXPECT_EQ(read.lines(), made.lines());
    EXPECT_EQ(read.characters(), (std::vector<std::string>{kNi, "a"}));
    EXPECT_EQ(read.selectedLine(), 0);
    EXPECT_EQ(read.selectedCharacter(), 0);
    EXPECT_EQ(read.start(), 3);
    EXPECT_EQ(read.end(), 7);
    EXPECT_TRUE(read.listsEnabled());
    const auto again = folder() / "again.fra";
    ASSERT_TRUE(read.saveFrameFile(again));
    EXPECT_EQ(bytesOf(again), bytesOf(path));

    // A refused file leaves everything as it was.
    writeBytes(path, "\xFF\xFF\xFF\xFF", 4);
    EXPECT_EQ(read.readFrameFile(path), FrameFileError::BadCount);
    EXPECT_EQ(read.lines(), made.lines());
    EXPECT_EQ(read.start(), 3);
}

TEST(KaraokeCapture, ALyricOfMoreThan10000LinesIsCutWithAWarning) {
    KaraokeTiming timing;
    std::vector<std::string> lines(10'001);
    lines.back() = "x";
    EXPECT_STREQ(timing.readLyrics(lines).warning, "歌词文本超过10000行，只读入了前10000行！");
    EXPECT_EQ(timing.lines().size(), 10'000u);
    EXPECT_EQ(timing.table().count, 0);
}

}  // namespace
