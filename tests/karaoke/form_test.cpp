// TCaptionForm as the user sees it: its controls, the preview's place and
// the full-size preview that picks the key colour.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>

#include "karaoke_test_support.h"
#include "plugins/karaoke/caption_form.h"
#include "style_test_support.h"
#include "tests/support/caption_form_fixture.h"

using namespace karaoke_test;
using test_support::click;
using test_support::releaseOnFullSizePreview;

namespace {

using Form = test_support::CaptionFormTest<karaoke::TCaptionForm, KaraokeFixture>;

}  // namespace

// Checks the form before any handler has run, so these values are the starting state that other
// tests build on.
TEST_F(Form, HasTheControlsWithTheirCaptionsAndDefaults) {
    EXPECT_EQ(form_->windowTitle(), "卡拉OK字幕");
    EXPECT_EQ(form_->size(), QSize(988, 547));
    struct Button {
        const char* name;
        const char* text;
        bool enabled;
    };
    // The disabled entries are those that need something first: EndEffect, btn_ok and
    // CalcStopValue.
    const Button buttons[] = {
        {"Effect", "拉色前字幕特效", true},
        {"EndEffect", "拉色后字幕特效", false},
        {"Explorer", "原图大小浏览", true},
        {"btn_ok", "确 定", false},
        {"btn_Cancel", "取 消", true},
        {"ReadText", "读入歌词", true},
        {"ReadWord", "读入前缀字符", true},
        {"ReadFrame", "读帧参数文件", true},
        {"CalcStopValue", "自动计算停留帧", false},
    };
    for (const Button& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        // Stops at a missing control before the pointer is used below.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text)) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    EXPECT_EQ(child<QPushButton>("btn_ok")->toolTip(), "生成卡拉OK文件");
    EXPECT_EQ(child<QPushButton>("btn_Cancel")->toolTip(), "不生成卡拉OK文件");
    struct Spin {
        const char* name;
        int value;
    };
    const Spin spins[] = {{"Y_Value", 230}, {"Row_Value", 4},    {"PLeft", 30},
                          {"PRight", 30},   {"Import_Value", 5}, {"Export_Value", 5},
                          {"Alpha", 100},   {"BeginFrame", 0},   {"TTimeFrame", 0}};
    // The name is printed on a mismatch, since all the spin boxes share this one line.
    for (const Spin& s : spins) EXPECT_EQ(child<QSpinBox>(s.name)->value(), s.value) << s.name;
    EXPECT_EQ(child<QSpinBox>("Alpha")->maximum(), 100);
    EXPECT_LT(child<QSpinBox>("Row_Value")->minimum(), 0);  // negative entries are corrected
    EXPECT_EQ(child<QGroupBox>("RowGroup")->title(), "字幕状态");
    EXPECT_TRUE(child<QRadioButton>("RowSingle")->isChecked());
    EXPECT_EQ(child<QCheckBox>("ImportBox")->text(), "淡入");
    EXPECT_EQ(child<QCheckBox>("VideoShow")->text(), "分段，不显示");
    EXPECT_EQ(child<QCheckBox>("ShowThree")->text(), "分段，不需切换");
    EXPECT_TRUE(child<QLineEdit>("TitleOne")->isReadOnly());
}

TEST_F(Form, ShowsTheFrameInAShrunkPreviewAndTheStatusText) {
    // The step does nothing; the form only has to be shown once for the preview and the status
    // text to be in place.
    run([](QWidget*) {});
    // The 720 by 576 frame is shown at about half its size in both directions, 362 by 289.
    EXPECT_EQ(child<QLabel>("PICImage")->geometry(), QRect(37, 25, 362, 289));
    EXPECT_EQ(child<QStatusBar>("StatusBar1")->currentMessage(), " 图宽:720 图高:576  当前帧:30");
}

// Works through the widgets and not the state, so it also proves that the signals are connected
// and that the handlers' results return to the controls.
TEST_F(Form, ControlsRunTheirHandlersAndShowTheState) {
    run([](QWidget* w) {
        w->findChild<QSpinBox*>("Row_Value")->setValue(-1);
        w->findChild<QRadioButton*>("RowDouble")->click();
    });
    // The -1 typed in does not survive, and Y moves from its default of 230 to 200 with the change
    // to double rows.
    EXPECT_EQ(child<QSpinBox>("Row_Value")->value(), 10);
    EXPECT_EQ(child<QSpinBox>("Y_Value")->value(), 200);
    EXPECT_EQ(form_->state().controls.rowGroup, 1);
    // Exactly one box appears: correcting the negative entry is silent, and only the change of
    // rows is told.
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"字幕Y坐标和字幕单双行状态已经改变，请重新输入相关参数"});
}

TEST_F(Form, TheFullSizePreviewPicksTheColourUnderAnyButton) {
    // The steps run in this order: the preview opens, a button released on it picks the colour,
    // and Cancel then ends the form.
    script_.add(click("Explorer", true));
    script_.add(releaseOnFullSizePreview({7, 5}, Qt::RightButton));
    script_.add(click("btn_Cancel"));
    // Must come before exec(), which does not return until the form is closed.
    script_.start();
    form_->exec();
    ASSERT_TRUE(script_.finished());
    // The preview is not scaled, so point (7, 5) is row 5, byte 21 of the frame: three bytes a
    // pixel, stored blue, green, red.
    const std::uint8_t* bgr = form_->state().pictures.frame.row(5) + 3 * 7;
    // The bytes are turned round here because rgb() takes red first.
    EXPECT_EQ(form_->state().controls.colorShape, platform::gdi::rgb(bgr[2], bgr[1], bgr[0]));
    // The swatch on the form has to show the same colour that the state holds.
    const QColor shown = child<QFrame>("Color_Shape")->palette().color(QPalette::Window);
    EXPECT_EQ(shown, QColor(bgr[2], bgr[1], bgr[0]));
}

TEST_F(Form, TheFrameFileButtonsWorkWhileAFrameFileIsLoaded) {
    // Reads both buttons together, so each check covers CalcStopValue and ZalvoCreate as a pair.
    const auto enabled = [this] {
        return std::pair{child<QPushButton>("CalcStopValue")->isEnabled(),
                         child<QPushButton>("ZalvoCreate")->isEnabled()};
    };
    EXPECT_EQ(enabled(), std::pair(false, false));
    dialogs_.answerFile(writeSong(folder_ / "song.fra", {{1, "一二", 10}}));
    // The handler is called on the state directly, past the widgets, so refresh() has to carry the
    // change to the buttons.
    form_->state().ReadFrameClick();
    form_->refresh();
    EXPECT_EQ(enabled(), std::pair(true, true));
    dialogs_.answerFile(textFile("lyrics.txt", {"一二"}));
    // Reading lyrics drops the loaded frame file, and both buttons go back to disabled.
    form_->state().ReadTextClick();  // new lyrics end the frame file's use
    form_->refresh();
    EXPECT_EQ(enabled(), std::pair(false, false));
}
