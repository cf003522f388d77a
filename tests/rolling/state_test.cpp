// The rolling caption dialog's rules without a screen: the two endings,
// OK waiting for a render after every change, the render's early stops, the
// key colour, the clamps and the band.

#include <filesystem>

#include "common/handover_files.h"
#include "plugins/shared/key_colour.h"
#include "rolling_test_support.h"

using namespace rolling_test;
using platform::gdi::rgb;
using rolling::RollingControls;

namespace {

// A test starts on a 720 x 576 frame of grey 50 with the dialog just shown. Its render() types a
// caption and clicks the effect button, and the scripted prompt and block renderer stand in for
// the screen. State carries over between renders inside one test, so a loop over cases has to set
// the fields that its own expectations depend on.
class State : public RollingFixture {};

}  // namespace

// Clicking either check box has to settle both flags, so unchecking one ending turns the other on
// and a caption cannot be left with neither.
TEST_F(State, ExactlyOneOfTheTwoEndingsIsOn) {
    struct Case {
        bool rollOutClick;  // else FdaeOut is clicked
        bool checked;
        bool rollOut, fdaeOut;
    };
    const Case cases[] = {
        {false, false, true, false},  // unchecking FdaeOut checks RollOut
        {false, true, false, true},
        {true, false, false, true},  // unchecking RollOut checks FdaeOut
        {true, true, true, false},
    };
    // A freshly shown dialog ends with FdaeOut, and the first case builds on that.
    EXPECT_FALSE(state_.controls.rollOut);
    EXPECT_TRUE(state_.controls.fdaeOut);
    // The cases share one state, so the outcome of a row is the start of the next. Row three
    // unchecks a RollOut that row two has already turned off: the endings stay as they were, yet
    // OK is still withdrawn.
    for (const Case& c : cases) {
        // Set by hand before the click, so that false afterwards can only come from the click
        // handler.
        state_.okEnabled = true;
        if (c.rollOutClick)
            state_.RollOutClick(c.checked);
        else
            state_.FdaeOutClick(c.checked);
        EXPECT_EQ(state_.controls.rollOut, c.rollOut);
        EXPECT_EQ(state_.controls.fdaeOut, c.fdaeOut);
        EXPECT_FALSE(state_.okEnabled);
    }
}

TEST_F(State, EveryChangeOfASettingWaitsForTheNextRender) {
    // A real render comes first because the last check needs a caption that the changes could have
    // discarded.
    render();
    ASSERT_TRUE(state_.okEnabled);
    // Pointers to the int members let one loop send these settings through the same SettingChange
    // call.
    const std::vector<int RollingControls::*> fields = {&RollingControls::textRunStyle,
                                                        &RollingControls::runPixelValue,
                                                        &RollingControls::x,
                                                        &RollingControls::y,
                                                        &RollingControls::timeValue,
                                                        &RollingControls::alpha,
                                                        &RollingControls::bColor,
                                                        &RollingControls::bx,
                                                        &RollingControls::by,
                                                        &RollingControls::bWidth,
                                                        &RollingControls::bHeight,
                                                        &RollingControls::bAlpha,
                                                        &RollingControls::bColorStyle};
    for (auto field : fields) {
        // The previous change has already switched OK off. Without switching it on again, the
        // remaining fields would pass even if their change did nothing to it.
        state_.okEnabled = true;
        state_.SettingChange(field, 3);
        // A change stores the number as typed, with no range check. Pulling values into range is
        // left to the render.
        EXPECT_EQ(state_.controls.*field, 3);
        EXPECT_FALSE(state_.okEnabled);
    }
    state_.okEnabled = true;
    state_.ImportAndExportBoxClick(true);
    EXPECT_TRUE(state_.controls.importAndExport);
    EXPECT_FALSE(state_.okEnabled);
    state_.okEnabled = true;
    state_.TextRunStyleClick();  // a click into a field without a change
    EXPECT_FALSE(state_.okEnabled);
    // The rendered caption stays: a Cancel still hands its result back.
    EXPECT_TRUE(state_.captionReady);
}

// The handler's argument tells whether the left button was pressed. Any press withdraws OK, but
// the dialog opens for the left one alone.
TEST_F(State, TheBandSwatchOpensTheColourDialogOnlyForTheLeftButton) {
    state_.okEnabled = true;
    prompt_.colourAnswer = rgb(1, 2, 3);
    // An answer is already scripted here, so a dialog opened by mistake would show up in both the
    // run count and the colour.
    state_.BColor_ShapeMouseDown(false);
    EXPECT_EQ(prompt_.colourRuns, 0);
    EXPECT_FALSE(state_.okEnabled);
    EXPECT_EQ(state_.controls.bColorShape, rgb(255, 255, 255));
    state_.BColor_ShapeMouseDown(true);
    EXPECT_EQ(prompt_.colourRuns, 1);
    EXPECT_EQ(state_.controls.bColorShape, rgb(1, 2, 3));
    prompt_.colourAnswer.reset();  // cancelled: the colour stays
    state_.BColor_ShapeMouseDown(true);
    EXPECT_EQ(state_.controls.bColorShape, rgb(1, 2, 3));
}

// A render drops the earlier caption before it knows whether it will succeed. A cancelled dialog
// or an empty text therefore leaves no old picture that OK could write.
TEST_F(State, ARenderThatStopsEarlyLeavesNothingForOk) {
    render();
    ASSERT_TRUE(state_.captionReady && state_.okEnabled);

    // The font dialog cancelled: the earlier caption is gone, and so is OK.
    prompt_.fontAnswers = {false};
    state_.EffectClick();
    EXPECT_FALSE(state_.captionReady);
    EXPECT_FALSE(state_.okEnabled);
    EXPECT_TRUE(boxTexts().empty());

    // No text: not even the font dialog.
    render();
    // The count includes the dialogs of the earlier renders, so it is compared with this snapshot
    // and not with zero.
    const int runs = prompt_.fontRuns;
    state_.TiTleStringChange("");
    state_.EffectClick();
    EXPECT_EQ(prompt_.fontRuns, runs);
    EXPECT_FALSE(state_.captionReady || state_.okEnabled);

    // OK now writes nothing and leaves the result alone.
    state_.result.startFrame = 99;
    // The handler is called directly although OK is off, so the refusal has to come from the
    // handler itself. The 99 is a marker that a written result would overwrite.
    state_.btn_okClick();
    EXPECT_EQ(state_.result.startFrame, 99);
    EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile()));
}

// The limit is inclusive: 10240 passes and 10241 is refused with a message box. The refused width
// runs second, so its caption width of 0 also shows that the picture of the earlier render was
// released.
TEST_F(State, ACaptionUpTo10240PixelsWideIsRendered) {
    struct Case {
        int width;
        bool rendered;
    };
    for (const Case& c : {Case{10240, true}, Case{10241, false}}) {
        dialogs_.clear();
        renderer_.width = c.width;
        render();
        EXPECT_EQ(state_.captionReady, c.rendered) << c.width;
        EXPECT_EQ(state_.okEnabled, c.rendered);
        EXPECT_EQ(boxTexts(), c.rendered ? std::vector<std::string>{}
                                         : std::vector<std::string>{rolling::kTooWideText});
        EXPECT_EQ(state_.pictures.caption.width(), c.rendered ? c.width : 0);
    }
    dialogs_.clear();
    // Back to a width within the limit, so the failed measurement is the sole reason for the
    // refusal and its own message is expected.
    renderer_.width = 40;
    renderer_.measures = false;
    render();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{rolling::kRenderFailedText});
    EXPECT_FALSE(state_.captionReady);
}

// The key has to differ from the text colour, so it is that colour moved by 10 per channel. A
// channel of 20 or less sends the move upwards: (200, 10, 100) gives (200, 20, 110), where 200 is
// high enough to stay. With all channels above 20 the move is downwards, so (30, 40, 50) gives
// (20, 30, 40).
TEST_F(State, TheKeyColourFollowsWhatTheTextIsDrawnIn) {
    struct Case {
        const char* what;
        std::function<void(platform::gdi::Font&, engine::TAAEffect&)> set;
        bool forced;
        platform::gdi::Color key;
    };
    const auto font = [](platform::gdi::Color c) {
        return [c](platform::gdi::Font& f, engine::TAAEffect&) { f.color = c; };
    };
    const Case cases[] = {
        {"font, green at most 20", font(rgb(200, 10, 100)), false, rgb(200, 20, 110)},
        {"font, all above 20", font(rgb(30, 40, 50)), false, rgb(20, 30, 40)},
        {"font, 146 and up stay", font(rgb(150, 150, 20)), false, rgb(150, 150, 30)},
        {"stroke before gradient",
         [](platform::gdi::Font& f, engine::TAAEffect& e) {
             // The font colour and the gradient are distractors here. The key is built from the
             // stroke's 0, which moves up to 10 in each channel.
             f.color = rgb(200, 200, 200);
             e.Path().SetEnabled(true);
             e.Path().SetColor(0);
             e.Gradual().SetEnabled(true);
         },
         false, rgb(10, 10, 10)},
        {"gradient on whole colour values",
         [](platform::gdi::Font& f, engine::TAAEffect& e) {
             f.color = rgb(200, 200, 200);
             // Switched off explicitly, so the gradient decides even if the stroke of the case
             // before is still in the effect.
             e.Path().SetEnabled(false);
             e.Gradual().SetEnabled(true);
             // The two ends are averaged as single numbers and not channel by channel: 1 and 256
             // give 128, which is red 128 with no green. Moving up by 10 then gives (138, 10, 10).
             e.Gradual().SetStartColor(rgb(1, 0, 0));
             e.Gradual().SetEndColor(rgb(0, 1, 0));
         },
         false, rgb(138, 10, 10)},  // the middle is RGB(128, 0, 0)
        {"forced", font(rgb(30, 40, 50)), true, rgb(7, 8, 9)},
    };
    // Set before the loop, so the unforced cases also show that this colour is ignored while
    // colorBtn is off.
    state_.controls.colorShape = rgb(7, 8, 9);
    for (const Case& c : cases) {
        prompt_.change = c.set;
        state_.controls.colorBtn = c.forced;
        render();
        ASSERT_TRUE(state_.captionReady) << c.what;
        EXPECT_EQ(state_.keyColour, c.key) << c.what;
        // The caption picture's background is the key.
        const std::uint8_t* corner = state_.pictures.caption.row(0);
        // Picture rows are stored blue, green, red, so the bytes are swapped back for rgb().
        EXPECT_EQ(platform::gdi::rgb(corner[2], corner[1], corner[0]), c.key) << c.what;
    }
}

// A position outside the frame is put 5 pixels inside the nearer edge: x = -3 becomes 5 and x =
// 800 becomes 720 - 5 = 715. Opacities are cut to 0 .. 100. A band without a positive width and
// height is switched off, and its opacity is then left alone, which is why 130 survives in the
// fourth case.
TEST_F(State, TheRenderKeepsTheSettingsInRange) {
    struct Case {
        int x, y, alpha, bAlpha, bWidth, bHeight, bColor;
        int wantX, wantY, wantAlpha, wantBAlpha, wantBColor;
    };
    const Case cases[] = {
        {-3, -1, 100, 60, 20, 30, 1, 5, 5, 100, 60, 1},
        {800, 577, -5, 130, 20, 30, 1, 715, 571, 0, 100, 1},
        {720, 576, 150, -2, 20, 30, 2, 720, 576, 100, 0, 2},  // the frame's edge is kept
        {5, 5, 100, 130, 0, 30, 1, 5, 5, 100, 130, 0},        // no band without a width
        {5, 5, 100, 60, 20, -4, 2, 5, 5, 100, 60, 0},         // nor with a negative height
    };
    for (const Case& c : cases) {
        // A reference into the dialog's own controls: the render writes the corrected values back,
        // and the checks below read them there.
        RollingControls& s = state_.controls;
        s.x = c.x;
        s.y = c.y;
        s.alpha = c.alpha;
        s.bAlpha = c.bAlpha;
        s.bWidth = c.bWidth;
        s.bHeight = c.bHeight;
        s.bColor = c.bColor;
        render();
        ASSERT_TRUE(state_.captionReady);
        EXPECT_EQ(s.x, c.wantX) << c.x;
        EXPECT_EQ(s.y, c.wantY) << c.y;
        EXPECT_EQ(s.alpha, c.wantAlpha) << c.alpha;
        EXPECT_EQ(s.bAlpha, c.wantBAlpha) << c.bAlpha;
        EXPECT_EQ(s.bColor, c.wantBColor) << c.bWidth << " x " << c.bHeight;
        // The band picture has to follow the corrected mode, so a band that was switched off
        // leaves an empty picture of width 0.
        EXPECT_EQ(state_.pictures.band.width(), c.wantBColor ? c.bWidth : 0);
    }
}

TEST_F(State, AStepBelowOneBecomesTwoAfterARender) {
    for (int step : {0, -4}) {
        state_.controls.runPixelValue = step;
        // One refusal is queued. The first render uses it up, and the second is confirmed.
        prompt_.fontAnswers = {false};
        render();
        EXPECT_EQ(state_.controls.runPixelValue, step);  // not rendered: untouched
        render();
        EXPECT_EQ(state_.controls.runPixelValue, 2);
    }
}

// The size is judged during the render, so the user hears of it before OK and no caption is left
// ready.
TEST_F(State, ABandLargerThanAStreamCanHoldIsRefused) {
    state_.controls.bColor = rolling::kBandAlways;
    state_.controls.bWidth = 20000;
    render();
    EXPECT_FALSE(state_.captionReady);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{rolling::kBandTooLargeText});
}

// The block caption has its key in column 0 and text from column 1, so with x = 100 the text
// starts at frame column 101. Multiplying a column by 3 reaches its blue byte.
TEST_F(State, ThePreviewShowsTheCaptionAtTheStopPointOverTheBand) {
    state_.controls.x = 100;
    state_.controls.y = 50;
    state_.controls.bColor = rolling::kBandWhileStaying;
    state_.controls.bx = 300;
    state_.controls.by = 200;
    state_.controls.bColorStyle = 4;
    state_.controls.bColorShape = rgb(0, 0, 250);
    render();
    const Bitmap& p = state_.pictures.preview;
    // A full mask at opacity 100 still leaves one part in a hundred of the frame: (50 + 19800) /
    // 100 = 198.
    EXPECT_EQ(p.row(50)[101 * 3], (50 * 1 + 200 * 99) / 100);    // text
    EXPECT_EQ(p.row(50)[100 * 3], 50);                           // the key is left out
    // The band's first pixel already has the full default strength of 60 percent, (2000 + 15000) /
    // 100 = 170, because style 4 has no ramp at the edges.
    EXPECT_EQ(p.row(200)[300 * 3], (50 * 40 + 250 * 60) / 100);  // the band's blue
    EXPECT_EQ(p.row(200)[299 * 3], 50);
    EXPECT_EQ(state_.pictures.frame.row(50)[101 * 3], 50);  // the frame copy stays clean
    // The next render starts from the clean frame.
    state_.controls.x = 0;
    // With the band off and the caption moved away, both places must show the bare 50 again.
    // Drawing over the old preview would leave 198 and 170 there.
    state_.controls.bColor = rolling::kNoBand;
    render();
    EXPECT_EQ(state_.pictures.preview.row(50)[101 * 3], 50);
    EXPECT_EQ(state_.pictures.preview.row(200)[300 * 3], 50);
}

TEST_F(State, TheShadowOfTheConfirmedEffectIsKept) {
    prompt_.change = [](platform::gdi::Font&, engine::TAAEffect& e) {
        e.Shadow().SetEnabled(true);
        e.Shadow().SetColor(rgb(9, 8, 7));
        e.Shadow().SetAlpha(40);
        e.Shadow().SetOffsetX(-3);
        e.Shadow().SetOffsetY(4);
    };
    render();
    // A reference, so these checks read what the confirmed dialog left in the state.
    const rolling::CaptionShadow& s = state_.shadow;
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.colour, rgb(9, 8, 7));
    EXPECT_EQ(s.opacity, 40);
    EXPECT_EQ(s.offsetX, -3);
    EXPECT_EQ(s.offsetY, 4);
    // The shadow mask shares the caption's size, as both come from one drawing.
    EXPECT_EQ(state_.pictures.shadowMask.width(), state_.pictures.caption.width());
    prompt_.change = [](platform::gdi::Font&, engine::TAAEffect& e) {
        e.Shadow().SetEnabled(false);
    };
    render();
    EXPECT_FALSE(state_.shadow.on);
}

TEST_F(State, TheCaptionIsTheMemosLinesJoined) {
    // Both line endings are covered. They are removed without putting a space in their place, so
    // words on separate lines run together.
    state_.TiTleStringChange(gbk("第一\n第二\r\n三"));
    EXPECT_EQ(state_.joinedText(), gbk("第一第二三"));
    state_.EffectClick();
    EXPECT_EQ(state_.captionText, gbk("第一第二三"));
    // The sizes in the status line are those of the frame, since the block caption is just 40 x
    // 10.
    EXPECT_EQ(state_.statusText, " 图宽:720 图高:576  当前帧:30");
}
