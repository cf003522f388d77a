// TCaptionForm as the user sees it: its controls with their captions,
// defaults and ranges, the preview's place, the endings and OK following
// the controls, the memo without Return, and the full-size preview that
// picks the key colour.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QWheelEvent>

#include "plugins/engine/colour_swatch.h"
#include "plugins/rolling/caption_form.h"
#include "rolling_test_support.h"
#include "tests/support/caption_form_fixture.h"

using namespace rolling_test;
using test_support::click;
using test_support::ModalScript;
using test_support::releaseOnFullSizePreview;

namespace {

using Form = test_support::CaptionFormTest<rolling::TCaptionForm, RollingFixture>;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Looks the controls up by object name, so renaming one in the form breaks this test and the
// scripts that drive the dialog by the same names. The tables hold the defaults before any control
// is touched.
TEST_F(Form, HasTheControlsWithTheirCaptionsDefaultsAndRanges) {
    EXPECT_EQ(form_->windowTitle(), text("单行滚动字幕"));
    struct Button {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // OK alone starts disabled: there is no rendered caption to hand over yet.
    for (const Button& b :
         {Button{"Effect", "生成字幕", true}, Button{"Explorer", "原图大小浏览", true},
          Button{"btn_ok", "确  定", false}, Button{"btn_Cancel", "取  消", true}}) {
        auto* button = child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text(b.caption)) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    struct Spin {
        const char* name;
        int value, lowest, highest;
    };
    // The whole range of int, so that the box itself limits nothing; just the two alpha boxes stop
    // at 0 and 100. A QSpinBox goes from 0 to 99 unless told otherwise, so a default of 100, as in
    // Time_Value, holds only if the range is widened before the value is set.
    const int none = std::numeric_limits<int>::min(), all = std::numeric_limits<int>::max();
    const Spin spins[] = {
        {"RunPixelValue", 2, none, all},  {"X_Value", 5, none, all},
        {"Y_Value", 5, none, all},        {"Time_Value", 100, none, all},
        {"Alpha", 100, 0, 100},           {"BX_Value", 0, none, all},
        {"BY_Value", 0, none, all},       {"BWidth_Value", 20, none, all},
        {"BHeight_Value", 30, none, all}, {"BAlpha", 60, 0, 100},
    };
    for (const Spin& s : spins) {
        auto* box = child<QSpinBox>(s.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value(), s.value) << s.name;
        EXPECT_EQ(box->minimum(), s.lowest) << s.name;
        EXPECT_EQ(box->maximum(), s.highest) << s.name;
    }
    struct Group {
        const char* name;
        const char* caption;
        // In the order of the button ids, which start at 0. A choice added in the middle shifts
        // the ids of those after it.
        std::vector<const char*> choices;
    };
    const Group groups[] = {
        {"TextRunStyle", "字幕运动方向", {"从右到左", "从左到右", "从上到下", "从下到上"}},
        {"BColor", "字幕底纹", {"没有底纹", "一直有底纹", "字幕停留底纹"}},
        {"BColorStyle",
         "底纹样式",
         {"从左到右逐渐透明", "从右到左逐渐透明", "从上到下逐渐透明", "从下到上逐渐透明",
          "始终一样"}},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(child<QGroupBox>(g.name)->title(), text(g.caption));
        // The box and the button group share one object name; the type asked for tells them apart.
        auto* group = child<QButtonGroup>(g.name);
        ASSERT_EQ(group->buttons().size(), static_cast<qsizetype>(g.choices.size())) << g.name;
        for (int i = 0; i < static_cast<int>(g.choices.size()); ++i)
            EXPECT_EQ(group->button(i)->text(), text(g.choices[static_cast<std::size_t>(i)]));
        // Id 0 is the first choice of each group: from right to left, no band, and a band fading
        // from left to right.
        EXPECT_EQ(group->checkedId(), 0) << g.name;
    }
    struct Check {
        const char* name;
        const char* caption;
        bool checked;
    };
    for (const Check& c :
         {Check{"RollOut", "最后滚动出屏", false}, Check{"FdaeOut", "最后淡出", true},
          Check{"ImportAndExportBox", "首尾淡入淡出", false}, Check{"Color_btn", "", false}}) {
        EXPECT_EQ(child<QCheckBox>(c.name)->text(), text(c.caption)) << c.name;
        EXPECT_EQ(child<QCheckBox>(c.name)->isChecked(), c.checked) << c.name;
    }
    EXPECT_EQ(child<QGroupBox>("FadeGroup")->title(), text("滚动方向淡入淡出"));
    EXPECT_EQ(child<engine::TColourSwatch>("BColor_Shape")->Colour(),
              platform::gdi::rgb(255, 255, 255));
    EXPECT_EQ(child<engine::TColourSwatch>("Color_Shape")->Colour(), 0u);
    EXPECT_TRUE(child<QPlainTextEdit>("TiTleString")->toPlainText().isEmpty());
}

// The expected places are those of a picture centred in an area of 416 x 316 at (10, 12). For the
// 362 x 289 preview that gives 10 + (416 - 362) / 2 = 37 and 12 + (316 - 289) / 2 = 25, the half
// dropped. A frame of exactly 416 x 316 fills the area unscaled.
TEST_F(Form, ShowsTheFrameInTheFittedPreviewAndTheStatusText) {
    struct Case {
        int width, height;
        QRect place;
    };
    for (const Case& c : {Case{720, 576, {37, 25, 362, 289}}, Case{416, 316, {10, 12, 416, 316}}}) {
        // The order matters: first the frame, then a form that shows it, then a fresh script, so
        // that no step of the previous size is left in it.
        makeFrame(c.width, c.height);
        makeForm();
        script_ = ModalScript();
        run([](QWidget*) {});
        EXPECT_EQ(child<QLabel>("PICImage")->geometry(), c.place) << c.width;
        EXPECT_EQ(child<QStatusBar>("StatusBar1")->currentMessage().toStdString(),
                  " 图宽:" + std::to_string(c.width) + " 图高:" + std::to_string(c.height) +
                      "  当前帧:30");
    }
}

// Fading out is on by default, so the first click leaves no ending checked and the form has to
// check rolling out. The second click takes that away again and brings the fade back, so at least
// one ending stays chosen.
TEST_F(Form, UncheckingOneEndingChecksTheOther) {
    run([](QWidget* w) {
        w->findChild<QCheckBox*>("FdaeOut")->click();
        EXPECT_TRUE(w->findChild<QCheckBox*>("RollOut")->isChecked());
        w->findChild<QCheckBox*>("RollOut")->click();
        EXPECT_TRUE(w->findChild<QCheckBox*>("FdaeOut")->isChecked());
        EXPECT_FALSE(w->findChild<QCheckBox*>("RollOut")->isChecked());
    });
    EXPECT_TRUE(form_->state().controls.fdaeOut);
}

// Each action changes or enters a control after a render, when the stored caption may no longer
// match the controls. OK must go off each time, and the new values must reach the form's state.
TEST_F(Form, TypingTurningTheWheelOrClickingIntoAFieldDisablesOk) {
    struct Action {
        const char* what;
        std::function<void(QWidget*)> act;
    };
    const auto spinBox = [](QWidget* w, const char* name) { return w->findChild<QSpinBox*>(name); };
    const Action actions[] = {
        {"typed",
         [&](QWidget* w) {
             // Keys go to the line edit inside the spin box. Selecting everything first makes the
             // 7 replace the default 5 instead of joining it as 57 or 75.
             QLineEdit* edit = spinBox(w, "X_Value")->findChild<QLineEdit*>();
             edit->selectAll();
             QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
             QApplication::sendEvent(edit, &key);
         }},
        {"arrow", [&](QWidget* w) { spinBox(w, "Time_Value")->stepUp(); }},
        {"wheel",
         [&](QWidget* w) {
             // An angle delta of 120 is one notch of the wheel, so the box goes up by one step,
             // from 60 to 61.
             QSpinBox* box = spinBox(w, "BAlpha");
             QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(),
                               QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QApplication::sendEvent(box, &wheel);
         }},
        {"click into the field",
         [&](QWidget* w) {
             // The press changes no value; entering the field is enough to disable OK.
             QLineEdit* edit = spinBox(w, "Y_Value")->findChild<QLineEdit*>();
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3),
                               edit->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QApplication::sendEvent(edit, &press);
         }},
        {"a radio button", [](QWidget* w) { w->findChild<QRadioButton*>("BottomToTop")->click(); }},
        {"a check box",
         [](QWidget* w) { w->findChild<QCheckBox*>("ImportAndExportBox")->click(); }},
        {"the band swatch, right button",
         [](QWidget* w) {
             QWidget* swatch = w->findChild<QWidget*>("BColor_Shape");
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3),
                               swatch->mapToGlobal(QPointF(3, 3)), Qt::RightButton, Qt::RightButton,
                               Qt::NoModifier);
             QApplication::sendEvent(swatch, &press);
         }},
    };
    run([&](QWidget* w) {
        for (const Action& a : actions) {
            // The action before has disabled OK, so it is switched on again through the state, and
            // refresh carries that to the button. Without this, the actions after the first would
            // pass without doing anything.
            form_->state().okEnabled = true;
            form_->refresh();
            a.act(w);
            EXPECT_FALSE(w->findChild<QPushButton*>("btn_ok")->isEnabled()) << a.what;
        }
    });
    // The actions ran on one form, so their changes add up here: x typed from 5 to 7, the stay
    // stepped from 100 to 101, the band's alpha turned from 60 to 61.
    const rolling::RollingControls& c = form_->state().controls;
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.timeValue, 101);
    EXPECT_EQ(c.bAlpha, 61);
    EXPECT_EQ(c.textRunStyle, rolling::kBottomToTop);
    EXPECT_TRUE(c.importAndExport);
}

TEST_F(Form, TheCaptionTakesNoReturn) {
    run([](QWidget* w) {
        auto* memo = w->findChild<QPlainTextEdit*>("TiTleString");
        memo->setFocus();
        // Both the main Return and the keypad's Enter, between two letters, so that a line break
        // let through by either would show up in the middle of the caption.
        for (int key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Enter, Qt::Key_B}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                            key == Qt::Key_A   ? "a"
                            : key == Qt::Key_B ? "b"
                                               : "\r");
            QApplication::sendEvent(memo, &press);
        }
    });
    EXPECT_EQ(form_->state().controls.titleString, "ab");
}

// This test scripts its steps itself, because the click on the preview happens in a second window
// opened from the form.
TEST_F(Form, TheFullSizePreviewPicksTheForcedKeyColour) {
    script_.add(click("Explorer", true));
    // The window is as wide as the frame and 22 pixels taller, so the picture is not scaled and
    // the point (7, 5) is column 7, row 5 of the frame.
    script_.add(releaseOnFullSizePreview(
        {7, 5}, Qt::LeftButton, [](QWidget* w) { EXPECT_EQ(w->size(), QSize(720, 576 + 22)); }));
    script_.add(click("btn_Cancel"));
    // The script has to be running before exec, which returns only once the form is closed, here
    // by Cancel. The colour picked before that stays in the state.
    script_.start();
    form_->exec();
    ASSERT_TRUE(script_.finished());
    // Three bytes a pixel, blue first: column 7 starts at byte 21 of the row, and its red is byte
    // 23.
    const std::uint8_t* bgr = form_->state().pictures.frame.row(5) + 3 * 7;
    const platform::gdi::Color picked = platform::gdi::rgb(bgr[2], bgr[1], bgr[0]);
    EXPECT_EQ(form_->state().controls.colorShape, picked);
    EXPECT_EQ(child<engine::TColourSwatch>("Color_Shape")->Colour(), picked);
}
