/*
 * Builds the dialog at fixed pixel positions, ties its controls to RollingState and copies the
 * state back into them. The constructor runs build(), bind() and refresh() in that order, because
 * the last two use the widgets the first creates. Most events go through handle() to a state
 * handler; the caption text and OK go through guard_.run() instead. The settings live in
 * state_.controls, and the widgets only show them.
 */
#include "plugins/rolling/caption_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>

#include "platform/gdi/qt_image.h"
#include "platform/text/gbk.h"
#include "plugins/engine/choosers.h"
#include "plugins/engine/colour_swatch.h"
#include "plugins/shared/form_widgets.h"

namespace rolling {

namespace {

constexpr int kFormWidth = 760;
constexpr int kFormHeight = 566;

using caption_plugin::button;
using caption_plugin::check;
using caption_plugin::label;
using caption_plugin::named;
using caption_plugin::setCheck;
using caption_plugin::setSpin;
using caption_plugin::spin;

// One radio button of a group. The geometry is relative to the group box, not to the form.
struct Choice {
    const char* name;
    const char* text;
    QRect geometry;
};

// A radio group: its box, captioned, and one button per choice, numbered
// from 0 in order.
QButtonGroup* radioGroup(QWidget* parent, const char* name, const char* caption, QRect geometry,
                         std::initializer_list<Choice> choices) {
    // The box is what the user sees, while the QButtonGroup only keeps the ids; both get the same
    // name, and both belong to the given parent.
    auto* box = named(new QGroupBox(QString::fromUtf8(caption), parent), name, geometry);
    auto* group = new QButtonGroup(parent);
    group->setObjectName(name);
    // The ids are the numbers that SettingChange stores and setRadio looks up, so changing the
    // order of the choices changes what the state receives.
    int id = 0;
    for (const Choice& c : choices)
        group->addButton(
            named(new QRadioButton(QString::fromUtf8(c.text), box), c.name, c.geometry), id++);
    return group;
}

// Sets the position only; the size is left to the swatch itself.
engine::TColourSwatch* swatch(QWidget* parent, const char* name, QPoint at) {
    auto* s = new engine::TColourSwatch(parent);
    s->setObjectName(name);
    s->move(at);
    return s;
}

// An id without a button, such as 4 in TextRunStyle, leaves the selection as it was. The blocker
// keeps the button silent while code checks it.
void setRadio(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
}

}  // namespace

// An empty result is passed on as it is, and BColor_ShapeMouseDown then keeps the old colour.
std::optional<Color> FormPrompt::chooseColour(Color initial) {
    return engine::choosers().chooseColor(owner_, initial);
}

TCaptionForm::TCaptionForm(QWidget* parent) : CaptionForm(parent, kTitle, kFormWidth, kFormHeight) {
    build();
    bind();
    // Puts the state's starting values into the new widgets, before the user can change one.
    refresh();
}

// The member pointers have no initial value, so no control may be touched before this has run.
// PICImage, which refresh() also fills, is inherited and not created here.
void TCaptionForm::build() {
    // Under the preview: the caption text and the help.
    label(this, "字幕内容", {8, 338, 60, 20});
    TiTleString = named(new QPlainTextEdit(this), "TiTleString", {70, 336, 358, 48});
    TiTleString->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter() see the key presses before the edit does.
    TiTleString->installEventFilter(this);
    // Four lines of 16 pixels start at 392, 408, 424 and 440, so the help ends at 456, above the
    // buttons at 466.
    int y = 392;
    for (const char* text :
         {"点击【生成字幕】按钮可选择字体特效和", "将所输入字幕内容生成图像显示在视频上",
          "点击【原图大小浏览】按钮显示字幕效果", "和强制选取字幕底色，便于字幕平滑效果"}) {
        label(this, text, {8, y, 420, 16});
        y += 16;
    }
    Effect = button(this, "Effect", "生成字幕", {8, 466, 136, 28});
    Explorer = button(this, "Explorer", "原图大小浏览", {150, 466, 136, 28});

    // Motion.
    TextRunStyle = radioGroup(this, "TextRunStyle", "字幕运动方向", {440, 8, 312, 72},
                              {{"RightToLeft", "从右到左", {10, 20, 140, 22}},
                               {"LeftToRight", "从左到右", {160, 20, 140, 22}},
                               {"TopToBottom", "从上到下", {10, 44, 140, 22}},
                               {"BottomToTop", "从下到上", {160, 44, 140, 22}}});
    label(this, "每次滚动像素", {440, 90, 86, 20});
    // No range is given here; EffectClick turns a value below 1 into 2.
    RunPixelValue = spin(this, "RunPixelValue", {528, 88, 64, 22});
    // These are two check boxes and not a radio group: the state's click handlers keep them
    // opposite, and refresh() shows the change in the partner.
    RollOut = check(this, "RollOut", "最后滚动出屏", {440, 116, 140, 20});
    FdaeOut = check(this, "FdaeOut", "最后淡出", {600, 116, 140, 20});
    label(this, "停留在X坐标", {440, 144, 86, 20});
    X_Value = spin(this, "X_Value", {528, 142, 64, 22});
    label(this, "停留在Y坐标", {600, 144, 86, 20});
    Y_Value = spin(this, "Y_Value", {688, 142, 64, 22});
    label(this, "字幕停留时间", {440, 170, 86, 20});
    Time_Value = spin(this, "Time_Value", {528, 168, 64, 22});
    label(this, "帧", {596, 170, 20, 20});
    // Children of this box are placed relative to it, so Alpha at (224, 20) stands at (664, 216)
    // on the form.
    auto* fades = named(new QGroupBox("滚动方向淡入淡出", this), "FadeGroup", {440, 196, 312, 50});
    ImportAndExportBox = check(fades, "ImportAndExportBox", "首尾淡入淡出", {10, 22, 120, 20});
    label(fades, "Alpha通道", {150, 22, 70, 20});
    Alpha = spin(fades, "Alpha", {224, 20, 64, 22}, 0, 100);

    // The base band.
    BColor = radioGroup(this, "BColor", "字幕底纹", {440, 252, 312, 48},
                        {{"NoBand", "没有底纹", {10, 20, 90, 22}},
                         {"BandAlways", "一直有底纹", {100, 20, 100, 22}},
                         {"BandWhileStaying", "字幕停留底纹", {200, 20, 108, 22}}});
    label(this, "底纹X坐标", {440, 310, 86, 20});
    BX_Value = spin(this, "BX_Value", {528, 308, 64, 22});
    label(this, "底纹Y坐标", {600, 310, 86, 20});
    BY_Value = spin(this, "BY_Value", {688, 308, 64, 22});
    label(this, "底纹宽度", {440, 336, 86, 20});
    BWidth_Value = spin(this, "BWidth_Value", {528, 334, 64, 22});
    label(this, "底纹高度", {600, 336, 86, 20});
    BHeight_Value = spin(this, "BHeight_Value", {688, 334, 64, 22});
    label(this, "底纹颜色", {440, 362, 86, 20});
    BColor_Shape = swatch(this, "BColor_Shape", {528, 363});
    label(this, "底纹Alpha通道", {600, 362, 86, 20});
    BAlpha = spin(this, "BAlpha", {688, 360, 64, 22}, 0, 100);
    // The order matters beyond the form: drawPreview turns ids 0 to 4 into the letters 'A' to 'E',
    // so FadeUp, id 3, is passed on as 'D'.
    BColorStyle = radioGroup(this, "BColorStyle", "底纹样式", {440, 388, 312, 92},
                             {{"FadeRight", "从左到右逐渐透明", {10, 20, 145, 22}},
                              {"FadeLeft", "从右到左逐渐透明", {160, 20, 145, 22}},
                              {"FadeDown", "从上到下逐渐透明", {10, 44, 145, 22}},
                              {"FadeUp", "从下到上逐渐透明", {160, 44, 145, 22}},
                              {"Constant", "始终一样", {10, 68, 145, 22}}});

    // The forced key colour and the buttons.
    label(this, "字幕强制底色", {440, 490, 86, 20});
    Color_btn = check(this, "Color_btn", "", {528, 490, 20, 20});
    // bind() connects no mouse handler to this swatch; it shows controls.colorShape, which
    // PickKeyColour sets.
    Color_Shape = swatch(this, "Color_Shape", {552, 491});
    btn_ok = button(this, "btn_ok", "确  定", {440, 514, 150, 26});
    btn_Cancel = button(this, "btn_Cancel", "取  消", {602, 514, 150, 26});

    // The bar takes the bottom 22 pixels from y 544, just below the OK and cancel buttons, which
    // end at 540. New buttons and spin edits belong before the loops that follow, because
    // findChildren finds only widgets that already exist.
    StatusBar1 = named(new QStatusBar(this), "StatusBar1", {0, kFormHeight - 22, kFormWidth, 22});
    StatusBar1->setSizeGripEnabled(false);

    // Return in a spin edit changes its value only; no button is pressed.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // A click into a spin edit's field counts as a change of the settings.
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->findChild<QLineEdit*>()->installEventFilter(this);
}

void TCaptionForm::bind() {
    // One helper serves all the spin edits, as a member pointer names the field to set. The inner
    // lambda captures it by value, because onValue's parameters are gone by the time a signal
    // arrives.
    const auto onValue = [this](QSpinBox* box, int RollingControls::*field) {
        connect(box, &QSpinBox::valueChanged, this,
                [this, field](int value) { handle([&] { state_.SettingChange(field, value); }); });
    };
    onValue(RunPixelValue, &RollingControls::runPixelValue);
    onValue(X_Value, &RollingControls::x);
    onValue(Y_Value, &RollingControls::y);
    onValue(Time_Value, &RollingControls::timeValue);
    onValue(Alpha, &RollingControls::alpha);
    onValue(BX_Value, &RollingControls::bx);
    onValue(BY_Value, &RollingControls::by);
    onValue(BWidth_Value, &RollingControls::bWidth);
    onValue(BHeight_Value, &RollingControls::bHeight);
    onValue(BAlpha, &RollingControls::bAlpha);

    // idClicked reports clicks and not setChecked() calls, so setRadio does not lead back here. A
    // click on the button already chosen still counts and clears OK.
    const auto onRadio = [this](QButtonGroup* group, int RollingControls::*field) {
        connect(group, &QButtonGroup::idClicked, this,
                [this, field](int id) { handle([&] { state_.SettingChange(field, id); }); });
    };
    onRadio(TextRunStyle, &RollingControls::textRunStyle);
    onRadio(BColor, &RollingControls::bColor);
    onRadio(BColorStyle, &RollingControls::bColorStyle);

    bindCheck(ImportAndExportBox, &RollingState::ImportAndExportBoxClick);
    bindCheck(RollOut, &RollingState::RollOutClick);
    bindCheck(FdaeOut, &RollingState::FdaeOutClick);
    bindCheck(Color_btn, &RollingState::Color_btnClick);

    connect(BColor_Shape, &engine::TColourSwatch::mouseDown, this, [this](Qt::MouseButton b) {
        handle([&] { state_.BColor_ShapeMouseDown(b == Qt::LeftButton); });
    });
    // The text flows one way: refresh() never writes this edit, so typing does not lose the cursor
    // position. The state keeps the text as GBK, the form in which it goes to the renderer.
    connect(TiTleString, &QPlainTextEdit::textChanged, this, [this] {
        guard_.run([&] {
            state_.TiTleStringChange(
                platform::text::utf8ToGbk(TiTleString->toPlainText().toStdString()));
        });
    });
    bindClick(Effect, &RollingState::EffectClick);
    connect(Explorer, &QPushButton::clicked, this, [this] { handle([&] { ExplorerClick(); }); });
    connect(btn_ok, &QPushButton::clicked, this, [this] { guard_.run([&] { btn_okClick(); }); });
    // Goes straight to the dialog's reject(), with no state handler in between.
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TCaptionForm::eventFilter(QObject* watched, QEvent* event) {
    // The caption is one line: Return does nothing in it.
    if (watched == TiTleString && event->type() == QEvent::KeyPress) {
        // Qt reports the keypad's Enter as a key of its own, so both are tested. Returning true
        // swallows the key press. A line break can still come in by pasting, and joinedText()
        // drops it later.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    // build() puts this filter on the caption edit and on the fields inside the spin edits, so
    // leaving out the caption edit keeps the spin fields. The event is not swallowed, so the click
    // still places the cursor.
    if (event->type() == QEvent::MouseButtonPress && watched != TiTleString)
        handle([&] { state_.TextRunStyleClick(); });
    return QDialog::eventFilter(watched, event);
}

// Shows the whole state and not just the control that changed, since one handler can alter
// several: EffectClick may move the stop point, clamp both alphas, switch the band off and correct
// the pixel step.
void TCaptionForm::refresh() {
    const RollingState& s = state_;
    const RollingControls& c = s.controls;
    setRadio(TextRunStyle, c.textRunStyle);
    setRadio(BColor, c.bColor);
    setRadio(BColorStyle, c.bColorStyle);
    setSpin(RunPixelValue, c.runPixelValue);
    setSpin(X_Value, c.x);
    setSpin(Y_Value, c.y);
    setSpin(Time_Value, c.timeValue);
    setSpin(Alpha, c.alpha);
    setSpin(BX_Value, c.bx);
    setSpin(BY_Value, c.by);
    setSpin(BWidth_Value, c.bWidth);
    setSpin(BHeight_Value, c.bHeight);
    setSpin(BAlpha, c.bAlpha);
    setCheck(RollOut, c.rollOut);
    setCheck(FdaeOut, c.fdaeOut);
    setCheck(ImportAndExportBox, c.importAndExport);
    setCheck(Color_btn, c.colorBtn);
    BColor_Shape->SetColour(c.bColorShape);
    Color_Shape->SetColour(c.colorShape);
    // Handlers only set okEnabled; the button itself follows here.
    btn_ok->setEnabled(s.okEnabled);
    StatusBar1->showMessage(QString::fromStdString(s.statusText));
    PICImage->setPixmap(QPixmap::fromImage(platform::gdi::toQImage(s.pictures.preview.view())));
}

}  // namespace rolling
