// A frame-parameter file in the karaoke dialog: the lyric list it gives
// and the timing it fills in for a chosen line.

#include <memory>

#include "editor/document/karaoke_frame_file.h"
#include "karaoke_test_support.h"

using namespace karaoke_test;

namespace {

// One lyric line of the file: its number, its text and each character's
// start and end frame.
struct FileLine {
    int line;
    const char* textUtf8;
    std::vector<std::pair<int, int>> frames;
};

class Frames : public KaraokeFixture {
protected:
    std::string frameFile(const std::vector<FileLine>& lines, const char* name = "song.fra") {
        auto table = std::make_unique<timing::KaraokeFrameTable>();
        *table = {};
        for (const FileLine& l : lines) {
            const std::string text = gbk(l.textUtf8);
            std::size_t at = 0;
            for (std::size_t c = 0; c < l.frames.size(); ++c) {
                timing::KaraokeFrameRecord& r = table->slot(++table->count);
                const std::size_t length = platform::text::gbkCharLength(text, at);
                r.line = l.line;
                r.column = static_cast<int>(c + 1);
                r.byteCount = static_cast<std::uint8_t>(length);
                r.firstByte = static_cast<std::uint8_t>(text[at]);
                r.secondByte = length == 2 ? static_cast<std::uint8_t>(text[at + 1]) : 0;
                r.startFrame = l.frames[c].first;
                r.endFrame = l.frames[c].second;
                at += length;
            }
        }
        const std::filesystem::path path = folder_ / name;
        EXPECT_TRUE(timing::writeKaraokeFrameFile(path, *table));
        return path.string();
    }
    void readFrames(const std::string& path) {
        dialogs_.answerFile(path);
        state_.ReadFrameClick();
    }
    std::vector<int> wipes() const {
        std::vector<int> out;
        for (int k = 1; k <= state_.count(); ++k) out.push_back(state_.slot(k).wipeFrames);
        return out;
    }
};

const std::vector<FileLine> kSong = {
    {1, "一二", {{100, 110}, {110, 130}}},
    {2, "三", {{140, 150}}},
    {5, "四五", {{300, 305}, {305, 320}}},
};

}  // namespace

TEST_F(Frames, TheFilesLinesBecomeTheLyricListWithItsGaps) {
    readFrames(frameFile(kSong));
    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "选择字幕帧参数文件");
    EXPECT_EQ(dialogs_.fileDialogs()[0].filter, "字幕帧参数文件(*.FRA)|*.fra");
    EXPECT_EQ(state_.singWord,
              (std::vector<std::string>{gbk("一二"), gbk("三"), "", "", gbk("四五")}));
    EXPECT_TRUE(state_.frameFileLoaded);
    EXPECT_EQ(state_.frameFileName, "帧参数文件 song.fra");

    // An empty item chooses the next line with text, and its records.
    state_.SingWordClick(2);
    EXPECT_EQ(state_.singWordIndex, 4);
    EXPECT_EQ(state_.titleOne, gbk("四五"));
    EXPECT_EQ(wipes(), (std::vector<int>{5, 15}));
    EXPECT_EQ(state_.controls.beginFrame, 300);
    EXPECT_EQ(state_.controls.firstGo, 300);
    EXPECT_EQ(state_.controls.timeFrame, 20);
    EXPECT_EQ(state_.nextStart, 0);  // nothing follows the song's last line
}

TEST_F(Frames, ADoubleLineTakesTheNextLinesRecordsAndItsStart) {
    state_.RowGroupClick(1);
    readFrames(frameFile({{1, "一二", {{100, 110}, {110, 130}}},
                          {2, "三", {{140, 150}}},
                          {3, "四五", {{300, 305}, {305, 320}}},
                          {4, "六", {{400, 410}}}}));
    state_.SingWordClick(0);
    ASSERT_EQ(state_.count(), 5);
    EXPECT_EQ(wipes(), (std::vector<int>{10, 20, 10, 5, 15}));
    EXPECT_EQ(state_.controls.beginFrame, 100);
    EXPECT_EQ(state_.controls.twoGo, 140);
    EXPECT_EQ(state_.nextStart, 300);  // row 3 follows row 2 on screen
    // The totals start the tail where the head ends.
    EXPECT_EQ(state_.controls.timeFrame, 30);
    EXPECT_EQ(state_.controls.tBeginFrame, 130);
    EXPECT_EQ(state_.controls.tTimeFrame, 10 + 10);

    state_.controls.showThree = true;
    state_.SingWordClick(0);
    EXPECT_EQ(state_.count(), 3);
    EXPECT_EQ(state_.nextStart, 300);  // the character after row 2

    // Row 1 ends at 130 and row 2's wipe at 150: each stays half its gap.
    dialogs_.clear();
    state_.CalcStopValueClick();
    EXPECT_EQ(state_.controls.stopFrame, (140 - 130) / 2);
    EXPECT_EQ(state_.controls.tStopFrame, (300 - 150) / 2);
}

TEST_F(Frames, TheWipeFramesNeverComeFromPastTheFilesCount) {
    // A record of "丂", whose trail byte is below 0x80, splits into two
    // characters: the line has one character more than the file.
    auto table = std::make_unique<timing::KaraokeFrameTable>();
    *table = {};
    table->count = 2;
    table->slot(1) = {1, 1, 2, 0x81, 0x40, 0, 10, 20};
    table->slot(2) = {1, 2, 1, 'a', 0, 0, 20, 24};
    table->slot(3) = {1, 3, 1, 'z', 0, 0, 50, 90};  // stale, past the count
    ASSERT_TRUE(timing::writeKaraokeFrameFile(folder_ / "odd.fra", *table));
    readFrames((folder_ / "odd.fra").string());
    ASSERT_EQ(state_.singWord.size(), 1u);
    state_.SingWordClick(0);
    ASSERT_EQ(state_.count(), 3);
    EXPECT_EQ(wipes(), (std::vector<int>{10, 4, 0}));
    EXPECT_EQ(state_.nextStart, 0);
}

TEST_F(Frames, AnUnreadableFileChangesNothingAndNewLyricsEndItsUse) {
    readLyrics({"甲"});
    const std::string bad = (folder_ / "bad.fra").string();
    std::ofstream(bad, std::ios::binary) << "\x10\x27\x00\x00";  // a count of 10,000
    readFrames(bad);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"打开字幕帧参数文件出错"});
    EXPECT_FALSE(state_.frameFileLoaded);
    EXPECT_EQ(state_.singWord, std::vector<std::string>{gbk("甲")});

    readFrames(frameFile(kSong));
    dialogs_.clear();
    state_.ReadWordClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"已经有帧参数文件了，读入前缀会出错！"});
    EXPECT_TRUE(dialogs_.fileDialogs().empty());  // refused before the file dialog

    dialogs_.clear();
    readLyrics({"一二"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"歌词文本已经改变，帧参数文件不起作用了！"});
    EXPECT_FALSE(state_.frameFileLoaded);
    EXPECT_TRUE(state_.frameFileName.empty());
    state_.SingWordClick(0);
    EXPECT_EQ(wipes(), (std::vector<int>{0, 0}));  // no timing from the old file
}
