// The automatic parameters: songs in frame-parameter files cut into
// captions with their lead-ins, stays, fades and carried lines, written as
// a numbered series of style files.

#include <fstream>

#include "plugins/karaoke/karaoke_autogen.h"
#include "style_test_support.h"

using namespace karaoke_test;
using karaoke::KaraokeStyle;

namespace {

class AutoParameters : public KaraokeFixture {
protected:
    void SetUp() override {
        KaraokeFixture::SetUp();
        state_.RowGroupClick(1);
    }
    // Reads the song and generates its series under `chosen`; the files written.
    int generate(const std::vector<SungLine>& song, const std::string& chosen = "song.KCT") {
        dialogs_.answerFile(writeSong(folder_ / "song.fra", song));
        state_.ReadFrameClick();
        dialogs_.clear();
        dialogs_.answerFile((folder_ / chosen).string());
        return karaoke::ZalvoCreateClick(state_);
    }
    std::vector<KaraokeStyle> series(const std::string& prefix = "song") {
        return readSeries(folder_, prefix);
    }
};

// What a caption's style file says of its timing.
struct Timing {
    std::string rows;
    int begin, firstGo, stop, tStop, fadeIn, fadeOut;
};

void expectTiming(const KaraokeStyle& s, const Timing& t, const std::string& what) {
    EXPECT_EQ(rowsOf(s), t.rows) << what;
    EXPECT_EQ(s.caption.beginFrame, t.begin) << what;
    EXPECT_EQ(s.caption.firstGo, t.firstGo) << what;
    EXPECT_EQ(s.settings.stopFrame, t.stop) << what;
    EXPECT_EQ(s.settings.tStopFrame, t.tStop) << what;
    EXPECT_EQ(s.settings.fadeIn, t.fadeIn) << what;
    EXPECT_EQ(s.settings.fadeOut, t.fadeOut) << what;
    EXPECT_EQ(s.caption.rowMode, 2) << what;
    EXPECT_TRUE(s.hasFlag) << what;
    EXPECT_EQ(s.carriedFlag, 1) << what;
}

}  // namespace

TEST_F(AutoParameters, TheLeadInIsHalfTheGapAtMost100AndFadesInOver50) {
    struct Case {
        int start, leadIn;
        bool fades;
    };
    for (const Case c :
         {Case{150, 75, true}, Case{90, 45, false}, Case{101, 50, false}, Case{500, 100, true}}) {
        ASSERT_EQ(generate({{1, "一二", c.start}}), 1) << c.start;
        const std::vector<KaraokeStyle> files = series();
        ASSERT_EQ(files.size(), 1u);
        // The song's last caption stays 100 frames and fades out over 20.
        expectTiming(files[0], {"11", c.start - c.leadIn, c.start, 100, 0, c.fades ? 20 : -1, 20},
                     "start " + std::to_string(c.start));
        EXPECT_EQ(files[0].caption.timeFrame, c.leadIn + 20 + 100);
        EXPECT_FALSE(files[0].hasCarriedLine);
    }
}

TEST_F(AutoParameters, APauseOf200FramesEndsACaption) {
    // Row 1's wipe ends at 120; row 2 starts 199 or 200 frames later.
    ASSERT_EQ(generate({{1, "一二", 100}, {2, "三", 319}}), 1);
    // Row 1 stays half the way to row 2 (not capped: row 2 follows).
    expectTiming(series()[0], {"112", 50, 100, 99, 100, -1, 20}, "199");
    std::filesystem::remove(folder_ / "song1.KCT");

    ASSERT_EQ(generate({{1, "一二", 100}, {2, "三", 320}}), 2);
    const std::vector<KaraokeStyle> files = series();
    ASSERT_EQ(files.size(), 2u);
    // Row 1 alone stays for half the pause, at most 100, and fades out.
    expectTiming(files[0], {"11", 50, 100, 100, 0, -1, 20}, "200, first");
    // The next caption starts at row 2's line with a lead-in of its own,
    // half the way from the first one's end (220).
    expectTiming(files[1], {"1", 270, 320, 100, 0, -1, 20}, "200, second");
}

TEST_F(AutoParameters, StaysAreCappedAt100AndFadeOutOnlyWhenTheCaptionEnds) {
    struct Case {
        const char* what;
        std::vector<SungLine> song;
        Timing first;
    };
    const Case cases[] = {
        // Rows 1 and 2, row 3 80 frames after row 2: row 2 stays 40, no fade.
        {"stay 40",
         {{1, "一二", 100}, {2, "三四", 130}, {3, "五", 230}, {4, "六", 260}},
         {"11223", 50, 100, 5, 40, -1, -1}},
        // Row 3 120 frames after row 2: a stay of 60 does not fade, row 3 follows.
        {"stay 60",
         {{1, "一二", 100}, {2, "三四", 130}, {3, "五", 270}, {4, "六", 300}},
         {"11223", 50, 100, 5, 60, -1, -1}},
        // Row 3 260 frames after row 2: no row 3, row 2 stays 130 -> 100, fading.
        {"stay 130",
         {{1, "一二", 100}, {2, "三四", 130}, {3, "五", 410}, {4, "六", 440}},
         {"1122", 50, 100, 5, 100, -1, 20}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder_ / "series");
        std::filesystem::create_directory(folder_ / "series");
        ASSERT_GE(generate(c.song, "series/song.KCT"), 2) << c.what;
        expectTiming(readSeries(folder_ / "series", "song").at(0), c.first, c.what);
    }
}

TEST_F(AutoParameters, ACaptionAfterARowThreeStartsWhereThePreviousEndedUnderItsRowTwo) {
    ASSERT_EQ(generate({{1, "一二", 100}, {2, "三四", 130}, {3, "五六", 160}, {4, "七八", 190}}),
              2);
    const std::vector<KaraokeStyle> files = series();
    ASSERT_EQ(files.size(), 2u);
    expectTiming(files[0], {"112233", 50, 100, 5, 5, -1, -1}, "first");
    EXPECT_EQ(files[0].caption.timeFrame, 75);
    EXPECT_EQ(files[0].caption.tBeginFrame, 125);
    EXPECT_EQ(files[0].caption.tTimeFrame, 30);
    EXPECT_FALSE(files[0].hasCarriedLine);  // 1,553 bytes
    EXPECT_EQ(std::filesystem::file_size(folder_ / "song1.KCT"), 1553u);

    // Row 1 was the previous row 3: shown from the previous end (125 + 30),
    // with the previous row 2 carried beneath it.
    expectTiming(files[1], {"1122", 155, 160, 5, 100, -1, 20}, "second");
    ASSERT_TRUE(files[1].hasCarriedLine);
    EXPECT_EQ(files[1].carried.count, 2);
    EXPECT_EQ(files[1].carried.chars[0].text() + files[1].carried.chars[1].text(), gbk("三四"));
    EXPECT_EQ(files[1].carried.chars[0].row, 4);
    EXPECT_EQ(std::filesystem::file_size(folder_ / "song2.KCT"), 1957u);
    EXPECT_EQ(state_.lastEnd, 185 + 125);

    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"请首先要设置好坐标、边距、字体、字体大小、特效等参数。"});
    EXPECT_FALSE(state_.autoMode);
    EXPECT_FALSE(state_.carriedFlag);
}

TEST_F(AutoParameters, EmptyLyricItemsStartNoCaption) {
    ASSERT_EQ(generate({{1, "一", 100}, {2, "二", 120}, {5, "三", 140}}), 2);
    const std::vector<KaraokeStyle> files = series();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(rowsOf(files[0]), "12");
    EXPECT_EQ(files[1].caption.chars[0].text(), gbk("三"));
}

TEST_F(AutoParameters, TheSeriesIsNamedWithoutTheChosenNamesDigits) {
    ASSERT_EQ(generate({{1, "一", 100}, {2, "二", 400}}, "take2.KCT"), 2);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "take1.KCT"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "take2.KCT"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "take21.KCT"));
}

TEST_F(AutoParameters, AnEarlierLongerSeriesLosesItsRest) {
    for (const char* old : {"song2.KCT", "song3.KCT", "song4.KCT", "song6.KCT"})
        std::ofstream(folder_ / old) << "an earlier song";
    ASSERT_EQ(generate({{1, "一", 100}, {2, "二", 400}}), 2);
    EXPECT_EQ(std::filesystem::file_size(folder_ / "song2.KCT"), 1553u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "song3.KCT"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "song4.KCT"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "song6.KCT"));  // not of this series
}

TEST_F(AutoParameters, RefusalsWriteNothing) {
    const auto read = [&](const std::vector<SungLine>& song) {
        dialogs_.answerFile(writeSong(folder_ / "song.fra", song));
        state_.ReadFrameClick();
        dialogs_.clear();
    };
    read({{1, "一", 100}});
    state_.RowGroupClick(0);
    EXPECT_EQ(karaoke::ZalvoCreateClick(state_), 0);
    EXPECT_EQ(boxTexts().back(), "双行字幕才能使用这个功能！");
    EXPECT_TRUE(dialogs_.fileDialogs().empty());

    state_.RowGroupClick(1);
    read({{1, "一二", 100}, {2, "三", 0}});
    EXPECT_EQ(karaoke::ZalvoCreateClick(state_), 0);
    EXPECT_EQ(boxTexts().back(), "帧参数不完整，某些字符的开始帧或结束帧为零，不能使用这个功能！");

    read({{1, "一", 100}});
    EXPECT_EQ(karaoke::ZalvoCreateClick(state_), 0);  // the save dialog cancelled
    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "存储卡拉OK参数文件（当前字幕的参数）");
    EXPECT_TRUE(series().empty());
    EXPECT_FALSE(state_.autoMode);
}

TEST_F(AutoParameters, AFileThatCannotBeWrittenStopsTheSeries) {
    std::filesystem::create_directory(folder_ / "song2.KCT.tmp");
    EXPECT_EQ(generate({{1, "一", 100}, {2, "二", 400}, {3, "三", 700}}), 1);
    EXPECT_EQ(boxTexts().back(), "创建参数文件失败！");
    EXPECT_EQ(series().size(), 1u);
    EXPECT_FALSE(state_.autoMode);
    EXPECT_FALSE(state_.carriedFlag);
}
