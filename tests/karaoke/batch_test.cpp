// The batch: a generated series rendered into the numbered hand-over files
// and the batch mark, its naming, leftovers of an earlier batch, and items
// that fail.

#include "common/handover_files.h"
#include "common/picture_stream.h"
#include "plugins/karaoke/karaoke_autogen.h"
#include "plugins/karaoke/karaoke_batch.h"
#include "style_test_support.h"

using namespace karaoke_test;
namespace handover = common::handover;
namespace fs = std::filesystem;

namespace {

// Each test builds a KCT series with generateSong, then lets run start the batch on a chosen name
// and checks the BatchEnd, the message boxes, the temp folder and state_.result.
class Batch : public KaraokeFixture {
protected:
    // A song of `lines` lines far apart: one caption a line, song1.KCT ...
    void generateSong(int lines, const fs::path& folder, const std::string& prefix = "song") {
        const char* const words[] = {"一二", "三", "四五六", "七", "八"};
        std::vector<SungLine> song;
        for (int i = 0; i < lines; ++i) song.push_back({i + 1, words[i % 5], 100 + 400 * i});
        // The double-row mode is set before the frame file is read and the series created from it.
        state_.RowGroupClick(1);
        dialogs_.answerFile(writeSong(folder_ / "song.fra", song));
        state_.ReadFrameClick();
        dialogs_.answerFile((folder / (prefix + ".KCT")).string());
        // A failed ASSERT here leaves only this helper, so the calling test still runs on.
        ASSERT_EQ(karaoke::ZalvoCreateClick(state_), lines);
        // Forgetting the dialogs of the setup lets the tests count boxes and file dialogs from the
        // batch alone.
        dialogs_.clear();
    }
    karaoke::BatchEnd run(const fs::path& chosen) {
        dialogs_.answerFile(chosen.string());
        // The callback keeps each busy change in order, so a test can see that every true is
        // followed by a false.
        return karaoke::WriteTiTleClick(state_, [this](bool busy) { busyCalls_.push_back(busy); });
    }
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "temp"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<bool> busyCalls_;
};

}  // namespace

TEST_F(Batch, ASeriesBecomesNumberedStreamsAndResultsAndTheMark) {
    generateSong(3, folder_);
    // No song07.KCT exists. The digits at the end of the name are dropped, and the batch counts
    // song1, song2 and song3 from 1.
    EXPECT_EQ(run(folder_ / "song07.KCT"), karaoke::BatchEnd::Close);

    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "请选择第一个卡拉OK参数文件");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"使用本功能,首先要自动生成卡拉OK参数。"});
    // Each item leaves one stream and one result under its number, and nothing else stays in the
    // temp folder.
    EXPECT_EQ(tempFiles(),
              (std::vector<std::string>{"1.$mm", "1user@example.com", "2.$mm", "2user@example.com",
                                        "3.$mm", "3user@example.com"}));
    const std::vector<karaoke::KaraokeStyle> styles = readSeries(folder_, "song");
    for (int n = 1; n <= 3; ++n) {
        common::PicCaptionResult item{};
        ASSERT_TRUE(handover::readResultFile(handover::batchResultFile(n), item));
        // Items count from 1 and the vector from 0, so item 1 is compared with styles[0].
        const karaoke::KaraokeCaptionBlock& style = styles[static_cast<std::size_t>(n - 1)].caption;
        EXPECT_EQ(item.produced, 1) << n;
        EXPECT_EQ(item.startFrame, style.beginFrame) << n;
        EXPECT_EQ(item.totalFrames, style.timeFrame) << n;  // row 1 alone
        // Every result names the common stream path, not its numbered file, so the pictures below
        // are opened through batchStreamFile(n).
        EXPECT_EQ(common::picturePathOf(item), handover::streamFile()) << n;

        // Each stream is item n's caption, one record a frame.
        common::FileStreamBytes bytes;
        ASSERT_TRUE(bytes.open(handover::batchStreamFile(n)));
        std::vector<common::PicFrameRecord> records;
        ASSERT_TRUE(common::PictureStreamReader(bytes).readRecords(records));
        EXPECT_EQ(static_cast<int>(records.size()), item.totalFrames) << n;
    }
    // What the dialog itself hands back is the mark: 100000 as both start and length, in place of
    // the timing of any item.
    EXPECT_EQ(state_.result.produced, 1);
    EXPECT_EQ(state_.result.startFrame, 100000);
    EXPECT_EQ(state_.result.totalFrames, 100000);
    EXPECT_TRUE(state_.captionReady);
    // Rendered without the font dialog, which is back afterwards.
    EXPECT_EQ(prompt_.fontRuns, 0);
    EXPECT_FALSE(state_.skipFontDialog);
    // Busy goes on and off once for each of the three items, not once around the whole batch.
    EXPECT_EQ(busyCalls_, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Batch, TheChosenNameMustEndInADigit) {
    generateSong(1, folder_);
    // The name is refused although song1.KCT is there to render, and the refusal comes before
    // anything reaches the temp folder.
    EXPECT_EQ(run(folder_ / "song.KCT"), karaoke::BatchEnd::StayOpen);
    EXPECT_EQ(boxTexts().back(), "该文件名不符合要求！");
    EXPECT_TRUE(tempFiles().empty());

    // A name of digits only: the series is 1.KCT, 2.KCT, ... in its folder.
    fs::create_directory(folder_ / "numbers");
    // The prefix "5" is itself a digit and is dropped as well, which leaves an empty prefix and
    // the files 1.KCT and 2.KCT.
    generateSong(2, folder_ / "numbers", "5");
    EXPECT_TRUE(fs::exists(folder_ / "numbers" / "2.KCT"));
    // All the digits of "12" go, not just the last one; otherwise the batch would look for 11.KCT.
    EXPECT_EQ(run(folder_ / "numbers" / "12.KCT"), karaoke::BatchEnd::Close);
    EXPECT_TRUE(fs::exists(handover::batchResultFile(2)));
    // The series ends at the first number without a file, here 3.
    EXPECT_FALSE(fs::exists(handover::batchResultFile(3)));
}

TEST_F(Batch, FilesOfAnEarlierBatchAreDeletedFirst) {
    generateSong(2, folder_);
    // All four numbers lie above the two items of this series, so writing the new files would not
    // replace them; they vanish only if they are deleted.
    for (const char* left : {"3user@example.com", "3.$mm", "7.$mm", "12user@example.com"})
        std::ofstream(folder_ / "temp" / left) << "old";
    // A file whose name does not follow the numbered pattern has to survive the clearing.
    std::ofstream(folder_ / "temp" / "notes.txt") << "mine";
    EXPECT_EQ(run(folder_ / "song1.KCT"), karaoke::BatchEnd::Close);
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"1.$mm", "1user@example.com", "2.$mm",
                                                     "2user@example.com", "notes.txt"}));
}

TEST_F(Batch, AnItemThatFailsStopsTheBatchWithoutTheMark) {
    generateSong(3, folder_);
    // Cut to 100 bytes, the second file still exists, so the series does not end there: the item
    // is tried and its read fails.
    fs::resize_file(folder_ / "song2.KCT", 100);
    EXPECT_EQ(run(folder_ / "song1.KCT"), karaoke::BatchEnd::StayOpen);
    // The order is the opening notice, then the reason, then the number of the item that stopped
    // the batch.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "使用本功能,首先要自动生成卡拉OK参数。", "参数文件不完整，没有读入！",
                              "第2个卡拉OK字幕没有生成，自动生成字幕已停止！"}));
    EXPECT_FALSE(fs::exists(handover::batchResultFile(2)));
    // Item 1 was rendered before the stop, yet the result must not count as produced.
    EXPECT_EQ(state_.result.produced, 0);
    EXPECT_FALSE(state_.captionReady);
    // The font dialog must come back after a failure too, or later renderings by hand would skip
    // it.
    EXPECT_FALSE(state_.skipFontDialog);
}

TEST_F(Batch, ACaptionThatIsNotGeneratedStopsTheBatch) {
    generateSong(3, folder_);
    // Item 2's margins leave its caption no room, so nothing is rendered for
    // it: the pictures of item 1 must not be written under its timing.
    karaoke::KaraokeStyle style;
    // Changing a style that was read back keeps the file complete, so the item fails at rendering
    // and not at reading.
    ASSERT_EQ(karaoke::readStyleFile(folder_ / "song2.KCT", style), karaoke::StyleFileError::None);
    // The margins add up to 800, more than the image is wide.
    style.caption.leftMargin = style.caption.rightMargin = 400;
    ASSERT_TRUE(karaoke::writeStyleFile(folder_ / "song2.KCT", style));
    EXPECT_EQ(run(folder_ / "song1.KCT"), karaoke::BatchEnd::StayOpen);
    // Box 0 is the opening notice, so the reason is at 1 and the stop message at 2.
    EXPECT_EQ(boxTexts().at(1), "左右边距之和超过了图像宽度，字幕没有位置！");
    EXPECT_EQ(boxTexts().at(2), "第2个卡拉OK字幕没有生成，自动生成字幕已停止！");
    EXPECT_FALSE(fs::exists(handover::batchStreamFile(2)));
}

TEST_F(Batch, AStreamOrResultThatCannotBeWrittenStopsTheBatch) {
    generateSong(2, folder_);
    // Item 2's files are taken by folders that cannot be removed.
    for (const fs::path& taken : {handover::batchResultFile(2), handover::batchStreamFile(2)}) {
        // Each round starts with no recorded boxes, so the count after the loop covers the last
        // round only, the one with the stream.
        dialogs_.clear();
        // An earlier round may have left an ordinary file at this path, and create_directories
        // cannot make a folder in its place.
        fs::remove_all(taken);
        fs::create_directories(taken / "inside");
        EXPECT_EQ(run(folder_ / "song1.KCT"), karaoke::BatchEnd::StayOpen) << taken;
        EXPECT_EQ(boxTexts().back(), "第2个卡拉OK字幕没有生成，自动生成字幕已停止！") << taken;
        EXPECT_EQ(state_.result.produced, 0) << taken;
        fs::remove_all(taken);
    }
    EXPECT_EQ(boxTexts().size(), 2u);  // the stream's rename fails without a message of its own

    // Without a temp folder the first stream cannot be written.
    dialogs_.clear();
    // This time item 1 already fails, so the number in the stop message changes from 2 to 1.
    fs::remove_all(folder_ / "temp");
    EXPECT_EQ(run(folder_ / "song1.KCT"), karaoke::BatchEnd::StayOpen);
    EXPECT_EQ(boxTexts().at(1), "创建文件失败！");
    EXPECT_EQ(boxTexts().at(2), "第1个卡拉OK字幕没有生成，自动生成字幕已停止！");
    EXPECT_FALSE(state_.captionReady);
    // Busy is switched off on the failing path as well.
    EXPECT_EQ(busyCalls_.back(), false);
}

TEST_F(Batch, AnEmptySeriesIsToldAndACancelHandsNothingBack) {
    // The chosen file exists and its name ends in a digit, but the count starts at song1.KCT,
    // which is missing, so the series is empty.
    std::ofstream(folder_ / "song5.KCT") << "not one of a series";
    EXPECT_EQ(run(folder_ / "song5.KCT"), karaoke::BatchEnd::StayOpen);
    EXPECT_EQ(boxTexts().back(), "没有找到第一个卡拉OK参数文件，没有生成字幕！");
    EXPECT_EQ(state_.result.produced, 0);

    // Set by hand so that the check after the cancel can see it being cleared.
    state_.captionReady = true;
    // A cancelled file dialog still answers Close, unlike the failures, which answer StayOpen; the
    // busy callback may be left out.
    EXPECT_EQ(karaoke::WriteTiTleClick(state_), karaoke::BatchEnd::Close);  // cancelled
    EXPECT_FALSE(state_.captionReady);
    EXPECT_EQ(state_.result.produced, 0);
}
