// The dialog's state machine: handlers, clamps, the enabled buttons and
// the ready flag, with a block renderer and scripted prompts.

#include "common/handover_files.h"
#include "karaoke_test_support.h"

using namespace karaoke_test;

namespace {

// With no engine set, BlockRenderer makes a character 10 pixels wide a byte and 16 high, so widths
// can be worked out by hand: a two-byte character is 20.
class State : public KaraokeFixture {};

// One digit a character, in slot order from 1: "111233" means three characters in row 1, one in
// row 2 and two in row 3.
std::string rowsOf(const KaraokeState& s) {
    std::string rows;
    for (int k = 1; k <= s.count(); ++k) rows += static_cast<char>('0' + s.slot(k).row);
    return rows;
}

}  // namespace

TEST_F(State, StartsWithTheFormsDefaultsAndShowsTheFrame) {
    const karaoke::KaraokeControls& c = state_.controls;
    EXPECT_EQ(c.y, 230);
    EXPECT_EQ(c.rowSpacing, 4);
    EXPECT_EQ(c.leftMargin, 30);
    EXPECT_EQ(c.rightMargin, 30);
    EXPECT_EQ(c.importValue, 5);
    EXPECT_EQ(c.exportValue, 5);
    EXPECT_FALSE(c.importBox || c.exportBox);
    EXPECT_EQ(c.alpha, 100);
    EXPECT_EQ(c.rowGroup, 0);
    EXPECT_FALSE(state_.enables.ok || state_.enables.endEffect || state_.captionReady);
    EXPECT_EQ(platform::text::gbkToUtf8(state_.unsungFont.logical.faceName), "黑体");
    EXPECT_EQ(state_.unsungFont.sizePoints(), 22);
    EXPECT_EQ(state_.unsungFont.color, platform::gdi::rgb(255, 0, 0));
    EXPECT_EQ(state_.sungFont.color, platform::gdi::rgb(0, 0, 255));
    EXPECT_EQ(state_.pictures.frame.width(), 720);
    EXPECT_EQ(state_.pictures.preview.row(5)[7], state_.pictures.frame.row(5)[7]);
    EXPECT_EQ(state_.statusText, " 图宽:720 图高:576  当前帧:30");
}

TEST_F(State, ValueHandlersClampAndStoreByRowMode) {
    state_.Y_ValueChange(-3);
    EXPECT_EQ(state_.controls.y, 0);
    state_.Row_ValueChange(-1);
    EXPECT_EQ(state_.controls.rowSpacing, 10);  // not 0
    EXPECT_EQ(state_.block.rowSpacing, 0);      // single line stores 0
    state_.PLeftChange(-4);
    // Margins, like the spacing, reach the block only with two rows: the 12 passed here is stored
    // as 0, and the same call after RowGroupClick(1) stores 12.
    state_.PRightChange(12);
    EXPECT_EQ(state_.controls.leftMargin, 0);
    EXPECT_EQ(state_.block.rightMargin, 0);
    // A change of mode puts controls.y at that mode's own default, 200 for two rows and 230 for
    // one, and so drops the 0 set above; the box asks the user to enter the values again.
    state_.RowGroupClick(1);
    EXPECT_EQ(state_.controls.y, 200);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"字幕Y坐标和字幕单双行状态已经改变，请重新输入相关参数"});
    state_.Row_ValueChange(6);
    state_.PRightChange(12);
    EXPECT_EQ(state_.block.rowSpacing, 6);
    EXPECT_EQ(state_.block.rightMargin, 12);
    state_.RowGroupClick(0);
    EXPECT_EQ(state_.controls.y, 230);

    // longChange is called here with no lyrics read, so there is no character to take the value
    // and it has to cope with an empty caption.
    for (auto change : {&KaraokeState::longChange, &KaraokeState::StopFrameChange,
                        &KaraokeState::TStopFrameChange, &KaraokeState::TTimeFrameChange,
                        &KaraokeState::Import_ValueChange, &KaraokeState::Export_ValueChange,
                        &KaraokeState::BeginFrameChange, &KaraokeState::TimeFrameChange}) {
        (state_.*change)(-7);
    }
    const karaoke::KaraokeControls& c = state_.controls;
    EXPECT_EQ(c.stopFrame, 0);
    EXPECT_EQ(c.tStopFrame, 0);
    EXPECT_EQ(c.tTimeFrame, 0);
    EXPECT_EQ(c.importValue, 0);
    EXPECT_EQ(c.exportValue, 0);
    EXPECT_EQ(c.beginFrame, 0);
    EXPECT_EQ(c.timeFrame, 0);
}

TEST_F(State, RenderingEnablesTheSungPassThenOk) {
    readLyrics({"你好ab"});
    state_.SingWordClick(0);
    ASSERT_EQ(state_.count(), 4);

    state_.EffectClick();
    EXPECT_EQ(renderer_.unsungRuns, 1);
    EXPECT_TRUE(state_.enables.endEffect);
    EXPECT_FALSE(state_.enables.ok);
    EXPECT_FALSE(state_.captionReady);
    EXPECT_EQ(state_.pictures.unsung.width(), 20 + 20 + 10 + 10);

    state_.EndEffectClick();
    EXPECT_TRUE(state_.captionReady);
    EXPECT_TRUE(state_.enables.ok);

    // A change of a value asks for a new rendering before OK; the caption
    // stays generated.
    state_.AlphaChange(50);
    EXPECT_FALSE(state_.enables.ok);
    EXPECT_TRUE(state_.captionReady);
    EXPECT_TRUE(state_.enables.endEffect);
    // A change of the line pictures' size asks for both passes again.
    for (auto change : {&KaraokeState::Row_ValueChange, &KaraokeState::PLeftChange,
                        &KaraokeState::PRightChange}) {
        // A round needs a finished unsung pass: the EffectClick at the loop's end turns endEffect
        // on again for the next handler, and this call then brings OK back.
        state_.EndEffectClick();
        ASSERT_TRUE(state_.enables.ok);
        (state_.*change)(7);
        EXPECT_FALSE(state_.enables.ok);
        EXPECT_FALSE(state_.enables.endEffect);
        state_.EffectClick();
    }
}

TEST_F(State, ACancelledFontDialogOrNoCharactersLeavesOkDisabled) {
    readLyrics({"你好"});
    state_.SingWordClick(0);
    state_.EffectClick();
    state_.EndEffectClick();
    ASSERT_TRUE(state_.enables.ok);

    prompt_.fontAnswers = {false};
    state_.EndEffectClick();
    // A cancelled sung pass also withdraws the caption that was ready before and puts the bare
    // frame back in the preview.
    EXPECT_FALSE(state_.captionReady);
    EXPECT_FALSE(state_.enables.ok);
    EXPECT_EQ(renderer_.sungRuns, 1);  // nothing drawn
    EXPECT_EQ(state_.pictures.preview.row(0)[0], state_.pictures.frame.row(0)[0]);

    state_.EndEffectClick();
    ASSERT_TRUE(state_.enables.ok);
    prompt_.fontAnswers = {false};
    state_.EffectClick();
    EXPECT_FALSE(state_.enables.ok);
    EXPECT_EQ(renderer_.unsungRuns, 1);

    // The cancelled unsung pass drew nothing, so the earlier unsung picture is still there and the
    // sung pass can go on from it.
    state_.EndEffectClick();
    ASSERT_TRUE(state_.enables.ok);
    renderer_.refuse = true;  // the caption does not fit
    state_.EffectClick();
    EXPECT_FALSE(state_.enables.endEffect);
    renderer_.refuse = false;
    state_.EffectClick();
    state_.EndEffectClick();
    ASSERT_TRUE(state_.enables.ok);
    state_.DoNil();  // no characters
    state_.EffectClick();
    EXPECT_FALSE(state_.enables.ok);
    // The prompts in order: two for the first rendering, a cancelled and an accepted sung pass, a
    // cancelled unsung one, a sung one, an unsung one that the renderer refuses, then both passes
    // again. That is 2 + 2 + 1 + 1 + 1 + 2 = 9.
    EXPECT_EQ(prompt_.fontRuns, 9);  // no dialog without characters
}

TEST_F(State, TheBatchRendersWithoutTheDialogButStillComputesTheKeys) {
    readLyrics({"你好"});
    state_.SingWordClick(0);
    state_.skipFontDialog = true;
    state_.unsungFont.color = platform::gdi::rgb(200, 200, 30);
    state_.sungFont.color = platform::gdi::rgb(200, 10, 100);
    state_.EffectClick();
    state_.EndEffectClick();
    EXPECT_EQ(prompt_.fontRuns, 0);
    EXPECT_TRUE(state_.captionReady);
    // The keys come from the font colours set directly on the state: the unsung key is 10 lower in
    // all three channels, the sung key 10 higher in green and blue while its red stays at 200.
    EXPECT_EQ(state_.unsungKey, platform::gdi::rgb(190, 190, 20));
    EXPECT_EQ(state_.sungKey, platform::gdi::rgb(200, 20, 110));
}

TEST_F(State, TheSungPassKeepsTheUnsungMetricsAndItsStroke) {
    readLyrics({"你好"});
    state_.SingWordClick(0);
    prompt_.change = [](platform::gdi::Font& font, engine::TAAEffect& effect) {
        font.setSizePoints(40);
        font.color = platform::gdi::rgb(1, 200, 3);
        effect.Path().SetEnabled(true);
        effect.Path().SetWidth(9);
    };
    state_.EffectClick();
    // The sung hook tries another size, no stroke and another stroke width. These go back to the
    // unsung values, since both pictures share one layout and mask; the text and stroke colours
    // may differ between the passes.
    prompt_.change = [](platform::gdi::Font& font, engine::TAAEffect& effect) {
        font.setSizePoints(72);
        effect.Path().SetEnabled(false);
        effect.Path().SetWidth(1);
        effect.Path().SetColor(0);
    };
    state_.EndEffectClick();
    EXPECT_EQ(state_.sungFont.sizePoints(), 40);
    EXPECT_EQ(state_.sungFont.color, platform::gdi::rgb(0, 0, 255));
    EXPECT_TRUE(state_.sungEffect.Path().Enabled());
    EXPECT_EQ(state_.sungEffect.Path().Width(), 9);
    // The dialog starts from the unsung metrics too.
    EXPECT_EQ(prompt_.fontsSeen.back().sizePoints(), 40);
    // Stroke on: the key starts from the button face; a black stroke is lifted.
    EXPECT_EQ(state_.unsungKey, platform::gdi::rgb(25, 10, 10));
    EXPECT_EQ(state_.sungEffect.Path().GetColor(), platform::gdi::rgb(3, 3, 3));
    // The pick is first armed for the unsung key, then the colour is given. When the unsung pass
    // runs after that, the picked colour takes the place of the computed one.
    state_.Color_btnClick(true);
    state_.PickKeyColour(platform::gdi::rgb(9, 8, 7));
    state_.EffectClick();
    EXPECT_EQ(state_.unsungKey, platform::gdi::rgb(9, 8, 7));
}

TEST_F(State, MarginsThatLeaveNoRoomAreRefused) {
    state_.RowGroupClick(1);
    readLyrics({"你好", "再见"});
    state_.SingWordClick(0);
    // 360 + 360 is the whole 720 pixels and leaves a width of 0, which is refused before the
    // dialog opens or anything is drawn. A right margin of 359 leaves one pixel, and that is
    // enough.
    state_.PLeftChange(360);
    state_.PRightChange(360);
    dialogs_.clear();
    state_.EffectClick();
    EXPECT_EQ(renderer_.unsungRuns, 0);
    EXPECT_EQ(prompt_.fontRuns, 0);
    EXPECT_FALSE(state_.enables.endEffect);
    ASSERT_EQ(boxTexts().size(), 1u);
    state_.PRightChange(359);
    state_.EffectClick();
    EXPECT_EQ(renderer_.unsungRuns, 1);
    EXPECT_EQ(state_.pictures.unsung.width(), 1);
}

TEST_F(State, ChoosingALineFillsTheRowsByMode) {
    readLyrics({"一二", "", "三四五", "六", "七八"});
    struct Case {
        int group;
        bool videoShow, showThree;
        int line;
        const char *one, *two, *three;
        const char* rows;
    };
    const Case cases[] = {
        {0, false, false, 2, "三四五", "", "", "111"},
        {1, false, false, 2, "三四五", "六", "七八", "111233"},
        {1, false, false, 3, "六", "七八", "", "122"},           // last but one: no row 3
        {1, false, false, 4, "七八", "", "", "11"},              // last line
        {1, true, false, 2, "三四五", "", "", "111"},            // 分段，不显示
        {1, false, true, 2, "三四五", "六", "", "1112"},         // 分段，不需切换
        {1, false, false, 1, "三四五", "六", "七八", "111233"},  // an empty line moves down
        {1, false, false, 0, "一二", "", "", "11"},  // an empty next item leaves row 3 empty
    };
    for (const Case& c : cases) {
        state_.controls.rowGroup = c.group;
        state_.controls.videoShow = c.videoShow;
        state_.controls.showThree = c.showThree;
        state_.SingWordClick(c.line);
        const std::string what = std::to_string(c.line) + " in mode " + std::to_string(c.group);
        EXPECT_EQ(platform::text::gbkToUtf8(state_.titleOne), c.one) << what;
        EXPECT_EQ(platform::text::gbkToUtf8(state_.titleTwo), c.two) << what;
        EXPECT_EQ(platform::text::gbkToUtf8(state_.titleThree), c.three) << what;
        EXPECT_EQ(rowsOf(state_), c.rows) << what;
        EXPECT_EQ(state_.charList.size(), static_cast<std::size_t>(state_.count()));
        EXPECT_EQ(state_.charListIndex, 0);
        EXPECT_EQ(state_.aChar, state_.charList.front());
        EXPECT_EQ(state_.lastString, "上一次字幕在 0帧 结束");
    }
    // A line with nothing non-empty below it changes no row.
    readLyrics({"一", ""});
    state_.SingWordClick(0);
    state_.SingWordClick(1);
    EXPECT_EQ(state_.count(), 0);
}

TEST_F(State, ALongLineKeeps149CharactersAndALoneLeadByteIsOneCharacter) {
    std::string line;
    // In GBK this line is 320 bytes long; the limit of 149 counts characters, not bytes.
    for (int i = 0; i < 160; ++i) line += "字";
    readLyrics({line});
    state_.SingWordClick(0);
    EXPECT_EQ(state_.count(), 149);
    EXPECT_EQ(state_.charList.size(), 149u);

    // The literal is split because the b would otherwise be read as a further hex digit of \xB0.
    // The first B0 is followed by an ASCII letter and the second by the end of the file, so
    // neither finds a partner and both take a slot of size 1.
    std::ofstream(folder_ / "lone.txt", std::ios::binary) << "a\xB0"
                                                             "b\xB0";
    dialogs_.answerFile((folder_ / "lone.txt").string());
    state_.ReadTextClick();
    state_.SingWordClick(0);
    ASSERT_EQ(state_.count(), 4);
    EXPECT_EQ(state_.slot(2).size, 1);
    EXPECT_EQ(state_.slot(2).bytes[0], 0xB0);
    EXPECT_EQ(state_.slot(4).size, 1);
}

TEST_F(State, RowThreeCharactersCannotBeSelected) {
    state_.RowGroupClick(1);
    readLyrics({"一二", "三", "四五"});
    state_.SingWordClick(0);
    ASSERT_EQ(rowsOf(state_), "11233");
    state_.slot(3).wipeFrames = 8;
    // Index 4 is the second character of row 3. The selection lands on the last character before
    // that row, index 2, which is slot 3 and so shows its 8 wipe frames.
    state_.CharListClick(4);
    EXPECT_EQ(state_.charListIndex, 2);
    EXPECT_EQ(state_.aChar, gbk("三"));
    EXPECT_EQ(state_.controls.wipe, 8);
    state_.CharListClick(1);
    EXPECT_EQ(state_.charListIndex, 1);
}

TEST_F(State, TotalsFollowTheWipeFramesAndTheTailFollowsTheHead) {
    state_.RowGroupClick(1);
    readLyrics({"一二", "三四"});
    state_.SingWordClick(0);
    state_.BeginFrameChange(100);
    state_.FirstGOChange(90);  // below the caption's start: raised
    state_.StopFrameChange(5);
    state_.CharListClick(0);
    state_.longChange(10);
    state_.CharListClick(1);
    state_.longChange(20);
    state_.CharListClick(2);
    state_.longChange(7);
    state_.TStopFrameChange(3);
    // The head has no lead, 30 frames of wipe and 5 of stop, which makes 35, so the tail begins at
    // 100 + 35 = 135 and its wipe is placed at the same frame. The tail's own total is 0 + 7 + 3 =
    // 10.
    const karaoke::KaraokeControls& c = state_.controls;
    EXPECT_EQ(c.firstGo, 100);
    EXPECT_EQ(c.timeFrame, 0 + 10 + 20 + 5);
    EXPECT_EQ(c.tBeginFrame, 135);
    EXPECT_EQ(c.twoGo, 135);
    EXPECT_EQ(c.tTimeFrame, 0 + 7 + 3);
    EXPECT_EQ(state_.block.timeFrame, 35);
    EXPECT_EQ(state_.block.tBeginFrame, 135);
    EXPECT_EQ(state_.block.tTimeFrame, 10);

    state_.TwoGoChange(150);
    // The same stop is entered again to have the tail's total worked out with the new start of its
    // wipe, which adds 150 - 135 = 15 frames of lead.
    state_.TStopFrameChange(3);
    EXPECT_EQ(c.tTimeFrame, 15 + 7 + 3);
    state_.TimeFrameChange(50);
    EXPECT_EQ(c.tBeginFrame, 150);
    state_.TBeginFrameChange(120);  // below the head's end: raised
    EXPECT_EQ(c.tBeginFrame, 150);
}

TEST_F(State, StopFramesTakeHalfTheGapToWhatFollows) {
    state_.RowGroupClick(1);
    readLyrics({"一", "二"});
    state_.SingWordClick(0);
    dialogs_.clear();
    state_.BeginFrameChange(100);
    state_.FirstGOChange(100);
    state_.CharListClick(0);
    state_.longChange(150);
    state_.TwoGoChange(300);
    state_.nextStart = 400;
    state_.CharListClick(1);
    state_.longChange(20);
    state_.CalcStopValueClick();
    // (300 - 150 - 100) / 2; the tail then starts at 275, its wipe ends at 320.
    EXPECT_EQ(state_.controls.stopFrame, 25);
    // With a stop of 25 the tail begins at 100 + 150 + 25 = 275. Its lead of 25 and wipe of 20 end
    // at 320, which leaves 80 frames to 400 and so a stop of 40. The head's stop has to be found
    // first, as the tail's start depends on it.
    EXPECT_EQ(state_.controls.tStopFrame, (400 - (300 - 275 + 20) - 275) / 2);
    EXPECT_EQ(boxTexts().back().substr(0, 6), "尾行");

    state_.StopFrameChange(0);
    state_.TwoGoChange(200);  // row 2 would start before the head's wipe ends: raised to it
    state_.CalcStopValueClick();
    EXPECT_EQ(state_.controls.stopFrame, 0);

    state_.autoMode = true;
    dialogs_.clear();
    state_.CalcStopValueClick();
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(State, PrefixesGoInFrontOfEveryRowAndAllRowsAreSplitAgain) {
    state_.RowGroupClick(1);
    dialogs_.answerFile(textFile("prefix.txt", {"甲", "乙乙", "丙"}));
    state_.ReadWordClick();
    readLyrics({"一", "二", "三"});
    state_.SingWordClick(0);
    // Prefixes are taken from the chosen index on, one a row: 甲, 乙乙 and 丙 go to rows 1 to 3. The
    // rows then hold 2, 3 and 2 characters, which gives the digits below.
    state_.FirstWordClick(0);
    EXPECT_EQ(platform::text::gbkToUtf8(state_.captionText()), "甲一乙乙二丙三");
    EXPECT_EQ(rowsOf(state_), "1122233");
    EXPECT_EQ(state_.row3Count, 2);
    EXPECT_EQ(state_.controls.timeFrame, 0);
    EXPECT_EQ(state_.controls.tTimeFrame, 0);
    // The last prefix only reaches row 1.
    state_.FirstWordClick(2);
    EXPECT_EQ(platform::text::gbkToUtf8(state_.captionText()), "丙一二三");
    EXPECT_EQ(rowsOf(state_), "1123");
}

TEST_F(State, LyricsAndPrefixFilesAreReadWhole) {
    // Binary mode keeps the bytes as written. CR LF, LF and a lone CR all end a line, two LF in a
    // row leave an empty line between them, and the d without a line end still counts.
    std::ofstream(folder_ / "mixed.txt", std::ios::binary) << "a\r\nb\n\nc\rd";
    dialogs_.answerFile((folder_ / "mixed.txt").string());
    state_.ReadTextClick();
    EXPECT_EQ(state_.singWord, (std::vector<std::string>{"a", "b", "", "c", "d"}));
    ASSERT_EQ(dialogs_.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogs()[0].title, "选择歌词文件");
    EXPECT_EQ(dialogs_.fileDialogs()[0].filter, "歌词文本文件|*.TXT");

    state_.ReadTextClick();  // cancelled: nothing changes
    EXPECT_EQ(state_.singWord.size(), 5u);
    dialogs_.answerFile((folder_ / "missing.txt").string());
    state_.ReadTextClick();
    EXPECT_EQ(state_.singWord.size(), 5u);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"读入文本文件出错！"});
}

TEST_F(State, OkWritesTheStreamOnlyWhenACaptionIsReady) {
    readLyrics({"你好"});
    state_.SingWordClick(0);
    state_.StopFrameChange(4);
    state_.btn_okClick();
    // captionReady is still false, so btn_okClick writes nothing. The check relies on no stream
    // lying there before the test.
    EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile()));
    state_.EffectClick();
    state_.EndEffectClick();
    state_.btn_okClick();
    EXPECT_EQ(state_.result.produced, 1);
    EXPECT_EQ(state_.result.totalFrames, 4);
}
