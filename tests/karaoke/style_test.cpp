// The style-file buttons on the dialog's state: what a save writes from the
// controls, what a load restores, and that a cancelled, failed or short load
// or a failed save changes nothing.

#include <cstring>
#include <fstream>

#include "karaoke_test_support.h"
#include "plugins/karaoke/karaoke_style.h"

using namespace karaoke_test;
using karaoke::KaraokeStyle;

namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::int32_t i32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t value = 0;
    // at() is asked for the last of the four bytes, so a file that ends too early throws
    // std::out_of_range instead of being read past its end; stepping back 3 gives the address of
    // the first byte. memcpy is used because the offset need not be aligned.
    std::memcpy(&value, &bytes.at(offset + 3) - 3, 4);
    return value;
}

// `c` must hold one character already in GBK, one or two bytes long. A one-byte character gets 0
// as its second byte, so "a" is stored with length 1 and the bytes 0x61 and 0.
void putSlot(karaoke::KaraokeCharSlot& slot, int wipe, std::uint8_t row, const std::string& c) {
    slot = {wipe,
            static_cast<std::uint8_t>(c.size()),
            row,
            {static_cast<std::uint8_t>(c[0]),
             c.size() == 2 ? static_cast<std::uint8_t>(c[1]) : std::uint8_t{0}}};
}

// A file as the generator writes it, its totals settled: row 1 "一二"
// (wipes 12 and 8) from 100, its wipe at 110, 7 frames' stay; row 2 "a"
// (20) wiped at 150 and staying 9; the carried line "一b".
KaraokeStyle generatorStyle() {
    KaraokeStyle s;
    karaoke::KaraokeStyleFonts& f = s.fonts;
    f.strokeOn = 1;
    f.strokeWidth = 3;
    f.strokeColour = 0x112233;
    f.sungStrokeColour = 0x445566;
    f.gradientOn = 1;
    f.gradientStart = 0xFF;
    f.sungGradientStart = 0xFF00;
    f.gradientEnd = 0xFF0000;
    f.sungGradientEnd = 0x808080;
    std::strcpy(f.faceName, gbk("楷体_GB2312").c_str());
    f.pointSize = 28;
    f.textColour = 0x0000FF;
    f.sungTextColour = 0xFF0000;
    karaoke::KaraokeCaptionBlock& b = s.caption;
    b.count = 3;
    // The totals agree with their parts: 10 frames of lead-in, 12 + 8 of wipes and 7 of stay make
    // 37, so row 2 begins at 137; its 13 frames of lead-in, 20 of wipe and 9 of stay make 42. A
    // save therefore has no total to raise.
    b.beginFrame = 100;
    b.firstGo = 110;
    b.timeFrame = 37;
    b.tBeginFrame = 137;
    b.twoGo = 150;
    b.tTimeFrame = 42;
    b.y = 210;
    b.rowSpacing = 6;
    b.leftMargin = 30;
    b.rightMargin = 25;
    b.rowMode = 2;
    putSlot(b.chars[0], 12, 1, gbk("一"));
    putSlot(b.chars[1], 8, 1, gbk("二"));
    putSlot(b.chars[2], 20, 2, "a");
    // In order: the stay of both rows, the fade in, the fade out (-1 for switched off), and the
    // unsung and sung gradient styles.
    s.settings = {7, 9, 20, -1, 4, 5};
    s.hasFlag = true;
    s.carriedFlag = 1;
    s.hasCarriedLine = true;
    s.carried.count = 2;
    putSlot(s.carried.chars[0], 0, 4, gbk("一"));
    putSlot(s.carried.chars[1], 0, 4, "b");
    return s;
}

class Style : public KaraokeFixture {
protected:
    std::filesystem::path styleFile(const KaraokeStyle& style, const char* name = "song1.KCT") {
        const std::filesystem::path path = folder_ / name;
        EXPECT_TRUE(karaoke::writeStyleFile(path, style));
        return path;
    }
    // A single-row caption of `lineUtf8` with wipes of 5 frames each from frame 40.
    void caption(const char* lineUtf8) {
        readLyrics({lineUtf8});
        state_.SingWordClick(0);
        state_.BeginFrameChange(40);
        state_.FirstGOChange(40);
        for (int k = 0; k < state_.count(); ++k) {
            // longChange acts on the selected list entry, so each character is selected first.
            // List indices start at 0, while state_.slot() starts at 1.
            state_.CharListClick(k);
            state_.longChange(5);
        }
        // Messages raised while the caption is set up must not count in the checks of boxTexts()
        // that follow.
        dialogs_.clear();
    }
    std::filesystem::path save(const char* name = "saved.KCT") {
        const std::filesystem::path path = folder_ / name;
        dialogs_.answerFile(path.string());
        karaoke::SaveStyleClick(state_);
        return path;
    }
};

}  // namespace

TEST_F(Style, ASingleRowSaveIsPlainAndKeepsTheChosenFaceInGbk) {
    caption("甲乙丙");
    // Both values are non-zero so that the zeros expected at offsets 336 and 340 can only come
    // from the save leaving them out, not from controls that were 0 anyway.
    state_.Row_ValueChange(9);
    state_.PLeftChange(11);
    const std::filesystem::path path = save();

    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "存储卡拉OK参数文件（当前字幕的参数）");
    EXPECT_EQ(dialogs_.fileDialogs()[0].filter, "卡拉OK参数文件(*.KCT)|*.KCT");
    EXPECT_EQ(dialogs_.fileDialogs()[0].defaultExtension, "*.KCT");
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 1552u);
    // The name the user chose, not the family that stands in for it here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[36])), gbk("黑体"));
    EXPECT_EQ(i32At(bytes, 292), 22);
    EXPECT_EQ(i32At(bytes, 304), 3);
    EXPECT_EQ(i32At(bytes, 308), 40);
    // No lead-in, since the begin and the wipe start are both 40, plus three wipes of 5; the end
    // is then 40 + 15 = 55.
    EXPECT_EQ(i32At(bytes, 312), 15);
    EXPECT_EQ(i32At(bytes, 332), 230);
    EXPECT_EQ(i32At(bytes, 336), 0);  // single row: no spacing nor margins
    EXPECT_EQ(i32At(bytes, 340), 0);
    EXPECT_EQ(i32At(bytes, 344), 0);
    EXPECT_EQ(i32At(bytes, 348), 1);
    EXPECT_EQ(i32At(bytes, 1520), -1);  // no fades
    EXPECT_EQ(i32At(bytes, 1528), -1);
    EXPECT_EQ(state_.statusText,
              " 图宽:720 图高:576  当前帧:30     当前卡拉OK参数已存为文件:" + path.string());
    EXPECT_EQ(state_.lastEnd, 55);
    EXPECT_EQ(state_.lastString, "本次字幕在 55帧 结束");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Style, ASaveRaisesShortTotalsAndWritesFadesAndStops) {
    caption("甲乙");
    state_.StopFrameChange(4);
    state_.TimeFrameChange(3);  // set short by hand
    state_.ImportBoxClick(true);
    state_.Import_ValueChange(8);
    state_.ExportBoxClick(true);
    // A checked box with length 0 must be stored as 0, which keeps it apart from the -1 of an
    // unchecked box.
    state_.Export_ValueChange(0);
    state_.unsungEffect.Gradual().SetStyle(engine::gsBottomToTop);
    const std::vector<std::uint8_t> bytes = fileBytes(save());
    EXPECT_EQ(i32At(bytes, 312), 10);  // lead-in 0 + wipes 10, without the stay
    EXPECT_EQ(state_.controls.timeFrame, 10);
    EXPECT_EQ(i32At(bytes, 1504), 4);
    EXPECT_EQ(i32At(bytes, 1520), 8);
    EXPECT_EQ(i32At(bytes, 1528), 0);
    EXPECT_EQ(i32At(bytes, 1536), engine::gsBottomToTop);
}

TEST_F(Style, ACancelledSaveStillSettlesTheEndAndEmptyRowsSaveNothing) {
    karaoke::SaveStyleClick(state_);
    EXPECT_TRUE(dialogs_.fileDialogs().empty());
    caption("甲");
    dialogs_.answerFile(std::nullopt);
    karaoke::SaveStyleClick(state_);
    // The end, 40 + 5, is settled whether or not a file name is given.
    EXPECT_EQ(state_.lastEnd, 45);
    EXPECT_EQ(state_.lastString, "本次字幕在 45帧 结束");
}

TEST_F(Style, AFailedSaveIsToldAndTheOlderFileStays) {
    caption("甲乙");
    const std::filesystem::path path = save();
    const std::vector<std::uint8_t> before = fileBytes(path);
    // Changes the state so that a save which did get through would leave bytes different from
    // `before`.
    state_.longChange(30);
    const std::string status = state_.statusText;
    // A directory of that name stops the temporary file from being opened. The new bytes go to the
    // temporary first, so the target is untouched when this step fails.
    std::filesystem::create_directory(path.string() + ".tmp");  // the temporary cannot be made
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"创建参数文件失败！"});
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(state_.statusText, status);
    EXPECT_FALSE(karaoke::ZalvoSaveStyle(state_, path));
}

TEST_F(Style, ALoadRestoresEverySettingAndSavesBackTheSameBytes) {
    // A style other than the one in the file, so the check below proves that the load sets it.
    state_.unsungEffect.Gradual().SetStyle(engine::gsRightToLeft);
    const std::filesystem::path path = styleFile(generatorStyle());
    dialogs_.answerFile(path.string());
    karaoke::LoadStyleClick(state_);

    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "打开卡拉OK参数文件（当前字幕的参数）");
    EXPECT_TRUE(boxTexts().empty());  // no row-mode message while loading
    EXPECT_FALSE(state_.styleLoading);
    const karaoke::KaraokeControls& c = state_.controls;
    // rowGroup counts from 0 and the file's rowMode from 1, so mode 2 gives 1.
    EXPECT_EQ(c.rowGroup, 1);
    EXPECT_EQ(c.y, 210);
    EXPECT_EQ(c.rowSpacing, 6);
    EXPECT_EQ(c.rightMargin, 25);
    EXPECT_EQ(c.beginFrame, 100);
    EXPECT_EQ(c.firstGo, 110);
    EXPECT_EQ(c.timeFrame, 37);
    EXPECT_EQ(c.tBeginFrame, 137);
    EXPECT_EQ(c.twoGo, 150);
    EXPECT_EQ(c.tTimeFrame, 42);
    EXPECT_EQ(c.stopFrame, 7);
    EXPECT_EQ(c.tStopFrame, 9);
    EXPECT_TRUE(c.importBox);
    EXPECT_EQ(c.importValue, 20);
    EXPECT_FALSE(c.exportBox);  // -1: unchecked with 0
    EXPECT_EQ(c.exportValue, 0);
    // The row texts are rebuilt from the row number held in each character slot.
    EXPECT_EQ(state_.titleOne, gbk("一二"));
    EXPECT_EQ(state_.titleTwo, "a");
    EXPECT_TRUE(state_.titleThree.empty());
    EXPECT_EQ(state_.charList.size(), 3u);
    EXPECT_EQ(state_.charListIndex, 0);
    EXPECT_EQ(c.wipe, 12);
    EXPECT_TRUE(state_.carriedFlag);
    EXPECT_EQ(state_.carriedText, gbk("一") + "b");
    EXPECT_EQ(platform::text::gbkToUtf8(state_.sungFont.logical.faceName), "楷体_GB2312");
    EXPECT_EQ(state_.sungFont.sizePoints(), 28);
    EXPECT_EQ(state_.unsungFont.color, 0x0000FFu);
    EXPECT_EQ(state_.sungFont.color, 0xFF0000u);
    EXPECT_TRUE(state_.sungEffect.Path().Enabled());
    EXPECT_EQ(state_.sungEffect.Path().Width(), 3);
    EXPECT_EQ(state_.sungEffect.Path().GetColor(), 0x445566u);
    EXPECT_TRUE(state_.sungEffect.Gradual().Enabled());
    EXPECT_EQ(state_.sungEffect.Gradual().StartColor(), 0xFF00u);
    EXPECT_EQ(state_.unsungEffect.Gradual().Style(), engine::gsCenterToLR);
    EXPECT_EQ(state_.sungEffect.Gradual().Style(), engine::gsCenterToTB);
    EXPECT_EQ(state_.statusText,
              " 图宽:720 图高:576  当前帧:30     当前卡拉OK参数文件:" + path.string());

    const std::filesystem::path again = folder_ / "again.KCT";
    ASSERT_TRUE(karaoke::ZalvoSaveStyle(state_, again));
    // Comparing whole files also covers the fields not checked one by one above, such as
    // leftMargin.
    EXPECT_EQ(fileBytes(again), fileBytes(path));
}

TEST_F(Style, StylesOutsideTheSixAndShortCarriedLinesAreLeftAlone) {
    state_.unsungEffect.Gradual().SetStyle(engine::gsRightToLeft);
    KaraokeStyle style = generatorStyle();
    // 7 and -1 lie outside the range of styles, so both effects keep what they had: the unsung one
    // the style set above, the sung one its left-to-right.
    style.settings.gradientStyle = 7;
    style.settings.sungGradientStyle = -1;
    style.caption.rowMode = 1;
    const std::filesystem::path path = styleFile(style);
    // The fixed part of 1552 bytes and the flag byte remain, followed by 403 bytes of a carried
    // table that is cut off. The flag is still taken over, but a partial table is dropped whole.
    std::filesystem::resize_file(path, 1553 + 403);
    ASSERT_TRUE(karaoke::ReadTiTleStyle(state_, path));
    EXPECT_EQ(state_.unsungEffect.Gradual().Style(), engine::gsRightToLeft);
    EXPECT_EQ(state_.sungEffect.Gradual().Style(), engine::gsLeftToRight);
    EXPECT_TRUE(state_.carriedFlag);
    EXPECT_TRUE(state_.carriedText.empty());
    EXPECT_EQ(state_.carriedTable.count, 0);
    EXPECT_EQ(state_.controls.rowGroup, 0);
    EXPECT_EQ(state_.block.rowSpacing, 0);  // single row stores none
}

TEST_F(Style, ACancelledFailedOrShortLoadLeavesTheDialogAsItWas) {
    caption("甲乙丙");
    const auto rows = state_.titleOne;
    const auto list = state_.charList;
    const int wipe = state_.slot(2).wipeFrames;

    // Of the three attempts, the cancel is silent, while the missing and the short file each raise
    // one message, in this order.
    dialogs_.answerFile(std::nullopt);
    karaoke::LoadStyleClick(state_);
    dialogs_.answerFile((folder_ / "missing.KCT").string());
    karaoke::LoadStyleClick(state_);
    const std::filesystem::path shortFile = styleFile(generatorStyle(), "short.KCT");
    // 1000 bytes end inside the 1552-byte fixed part. The load must notice this before it changes
    // any state, or part of the style would replace the caption.
    std::filesystem::resize_file(shortFile, 1000);
    EXPECT_FALSE(karaoke::ReadTiTleStyle(state_, shortFile));

    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"打开参数文件失败！", "参数文件不完整，没有读入！"}));
    EXPECT_EQ(state_.titleOne, rows);
    EXPECT_EQ(state_.charList, list);
    EXPECT_EQ(state_.count(), 3);
    EXPECT_EQ(state_.slot(2).wipeFrames, wipe);
    EXPECT_FALSE(state_.styleLoading);
}

TEST_F(Style, ALongCaptionKeeps144CharactersAndTheTableIsNotOverwritten) {
    std::string line;
    for (int i = 0; i < 149; ++i) line += "x";
    caption(line.c_str());
    ASSERT_EQ(state_.count(), 149);
    const std::vector<std::uint8_t> bytes = fileBytes(save());
    EXPECT_EQ(i32At(bytes, 304), 144);
    // This setting lies behind the character table, so it would be overwritten if the five
    // characters beyond 144 were written as well.
    EXPECT_EQ(i32At(bytes, 1520), -1);
    // The cut applies to the file only: the table in memory keeps the wipes of all 149 characters
    // after the save.
    for (int k = 145; k <= 149; ++k) EXPECT_EQ(state_.slot(k).wipeFrames, 5) << k;

    dialogs_.answerFile((folder_ / "saved.KCT").string());
    karaoke::LoadStyleClick(state_);
    EXPECT_EQ(state_.count(), 144);
    EXPECT_EQ(state_.titleOne, line.substr(0, 144));
}
