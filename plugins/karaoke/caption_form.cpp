/*
 * Builds the karaoke dialog and keeps it in step with its KaraokeState. The constructor creates
 * the controls, connects them and shows the state for the first time. After that, a control's
 * signal runs a state handler through handle, and refresh copies the whole state back into the
 * controls. The state is the one source of truth: the controls hold no data of their own, and
 * refresh must not set off the handlers again, or one change would feed the next.
 */
#include "plugins/karaoke/caption_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>

#include "platform/gdi/qt_image.h"
#include "platform/text/gbk.h"
#include "plugins/karaoke/style_buttons.h"
#include "plugins/shared/form_widgets.h"

namespace karaoke {

namespace {

// The status bar is placed from kFormHeight too, so it follows a change of height; the other
// controls have fixed positions.
constexpr int kFormWidth = 988;
constexpr int kFormHeight = 547;

// The state keeps its caption texts in GBK, while QString::fromStdString expects UTF-8, hence the
// step in between.
QString fromGbk(const std::string& gbk) {
    return QString::fromStdString(platform::text::gbkToUtf8(gbk));
}

using caption_plugin::button;
using caption_plugin::check;
using caption_plugin::label;
using caption_plugin::named;
using caption_plugin::setCheck;
using caption_plugin::setSpin;
using caption_plugin::spin;

// Rebuilds a list only when its items changed, keeping the selection shown.
void setList(QListWidget* list, const std::vector<std::string>& items, int current) {
    // Without the blocker, clear and setCurrentRow would emit currentRowChanged and run the list's
    // click handler in the middle of a refresh.
    const QSignalBlocker block(list);
    bool same = list->count() == static_cast<int>(items.size());
    // The count is compared first, so the index into items stays in range; the loop stops at the
    // first text that differs.
    for (int i = 0; same && i < list->count(); ++i)
        same = list->item(i)->text() == fromGbk(items[static_cast<std::size_t>(i)]);
    if (!same) {
        list->clear();
        for (const std::string& item : items) list->addItem(fromGbk(item));
    }
    // An index outside the list, such as one left over from a longer list, clears the selection
    // instead of pointing at a wrong row.
    list->setCurrentRow(current >= 0 && current < list->count() ? current : -1);
}

}  // namespace

TCaptionForm::TCaptionForm(QWidget* parent)
    : CaptionForm(parent, "卡拉OK字幕", kFormWidth, kFormHeight) {
    // The order matters: bind connects pointers that build fills in, and refresh writes through
    // the same pointers.
    build();
    bind();
    refresh();
}

// Creates the controls at fixed places, given as x, y, width and height. Each gets a Qt parent
// that deletes it, so the member pointers own nothing. Controls inside a group box are placed
// relative to that box, not to the form.
void TCaptionForm::build() {
    // Under the preview: the caption's rows and the help.
    label(this, "当前字幕内容", {8, 334, 80, 20});
    TitleOne = named(new QLineEdit(this), "TitleOne", {92, 332, 336, 22});
    label(this, "第二、第三两行", {8, 360, 84, 20});
    TiTleTwo = named(new QLineEdit(this), "TiTleTwo", {92, 358, 336, 22});
    label(this, "切换字幕", {8, 386, 80, 20});
    TiTleThree = named(new QLineEdit(this), "TiTleThree", {92, 384, 336, 22});
    // These rows only mirror the state; their text changes through refresh and not by typing.
    for (QLineEdit* edit : {TitleOne, TiTleTwo, TiTleThree}) edit->setReadOnly(true);
    // Four help lines, 16 pixels apart, start at 410, 426, 442 and 458 and end at 474, just above
    // the buttons at 478.
    int y = 410;
    for (const char* text :
         {"点击【字幕特效】按钮可选择字体特效和", "将所输入字幕内容生成图像显示在视频上",
          "点击【原图大小浏览】按钮显示字幕效果", "参数是字幕特效 时间 坐标等 可以调整"}) {
        label(this, text, {8, y, 420, 16});
        y += 16;
    }
    Effect = button(this, "Effect", "拉色前字幕特效", {8, 478, 136, 28});
    EndEffect = button(this, "EndEffect", "拉色后字幕特效", {150, 478, 136, 28});
    Explorer = button(this, "Explorer", "原图大小浏览", {292, 478, 136, 28});

    // Lyrics, prefixes and the frame file.
    ReadText = button(this, "ReadText", "读入歌词", {440, 8, 124, 26});
    ReadWord = button(this, "ReadWord", "读入前缀字符", {572, 8, 128, 26});
    label(this, "点击歌词和前缀字符选定当前字幕内容", {440, 38, 260, 16});
    SingWord = named(new QListWidget(this), "SingWord", {440, 56, 176, 196});
    FirstWord = named(new QListWidget(this), "FirstWord", {620, 56, 80, 196});
    VideoShow = check(this, "VideoShow", "分段，不显示", {440, 256, 128, 20});
    ShowThree = check(this, "ShowThree", "分段，不需切换", {572, 256, 128, 20});
    ReadFrame = button(this, "ReadFrame", "读帧参数文件", {440, 280, 124, 26});
    CalcStopValue = button(this, "CalcStopValue", "自动计算停留帧", {572, 280, 128, 26});
    FrameFileName = named(new QLabel(this), "FrameFileName", {440, 310, 260, 16});
    LastString = named(new QLabel(this), "LastString", {440, 328, 260, 16});
    auto* frameHelp = label(
        this, "点击【读帧参数文件】会自动读入歌词文本 点击歌词文本行会自动填入每个字的拉色几帧",
        {440, 346, 260, 34});
    frameHelp->setWordWrap(true);
    auto* rows = named(new QGroupBox("字幕状态", this), "RowGroup", {440, 384, 260, 48});
    RowSingle = named(new QRadioButton("单行字幕", rows), "RowSingle", {10, 20, 110, 22});
    RowDouble = named(new QRadioButton("双行字幕", rows), "RowDouble", {130, 20, 110, 22});
    RowGroup = new QButtonGroup(this);
    // The ids are the values the state works with: RowGroupClick receives 0 or 1, and refresh
    // checks the double-row button when rowGroup is 1.
    RowGroup->addButton(RowSingle, 0);
    RowGroup->addButton(RowDouble, 1);
    SaveStyle = button(this, "SaveStyle", "存卡拉OK参数", {440, 440, 126, 26});
    LoadStyle = button(this, "LoadStyle", "读卡拉OK参数", {574, 440, 126, 26});
    ZalvoCreate = button(this, "ZalvoCreate", "自动生成卡拉OK参数", {440, 472, 126, 26});
    WriteTiTle = button(this, "WriteTiTle", "自动生成卡拉OK字幕", {574, 472, 126, 26});

    // Characters and timing.
    label(this, "点击选择当前字符", {712, 8, 120, 16});
    CharList = named(new QListWidget(this), "CharList", {712, 26, 76, 188});
    AChar = named(new QLabel(this), "AChar", {796, 26, 84, 60});
    // font() gives a read-only reference, so the size is changed on a copy that is then set back.
    QFont big = AChar->font();
    big.setPointSize(28);
    AChar->setFont(big);
    AChar->setAlignment(Qt::AlignCenter);
    label(this, "当前字符拉色几帧", {796, 92, 120, 16});
    // The member has an underscore because long is a C++ keyword; the object name can do without
    // it.
    long_ = spin(this, "long", {796, 110, 84, 22});
    label(this, "点击字符设置开始和变色时间等参数", {712, 220, 268, 16});
    // One row of the timing table. box is the address of a member pointer, so the loop below can
    // store each new spin box in its own field.
    struct Timing {
        const char* text;
        const char* name;
        QSpinBox** box;
        int x, y;
    };
    // The left column (x = 712) times the first line and the right one (x = 850) the last, with
    // rows 26 pixels apart.
    const Timing timing[] = {
        {"首行显示帧", "BeginFrame", &BeginFrame, 712, 240},
        {"首行拉色帧", "FirstGO", &FirstGO, 712, 266},
        {"停留几帧", "StopFrame", &StopFrame, 712, 292},
        {"首行帧总数", "TimeFrame", &TimeFrame, 712, 318},
        {"尾行开始帧", "TBeginFrame", &TBeginFrame, 850, 240},
        {"尾行拉色帧", "TwoGo", &TwoGo, 850, 266},
        {"停留几帧", "TStopFrame", &TStopFrame, 850, 292},
        {"尾行帧总数", "TTimeFrame", &TTimeFrame, 850, 318},
    };
    for (const Timing& t : timing) {
        // The label takes 68 pixels and the box starts at x + 70. The left boxes thus end at 712 +
        // 70 + 62 = 844, clear of the right column at 850, and the right ones at 982, inside the
        // form's 988.
        label(this, t.text, {t.x, t.y + 2, 68, 20})->setWordWrap(true);
        *t.box = spin(this, t.name, {t.x + 70, t.y, 62, 22});
    }
    label(this, "Y坐标", {712, 350, 44, 20});
    Y_Value = spin(this, "Y_Value", {758, 348, 62, 22});
    label(this, "行间距", {850, 350, 44, 20});
    Row_Value = spin(this, "Row_Value", {896, 348, 62, 22});
    label(this, "左边距", {712, 376, 44, 20});
    PLeft = spin(this, "PLeft", {758, 374, 62, 22});
    label(this, "右边距", {850, 376, 44, 20});
    PRight = spin(this, "PRight", {896, 374, 62, 22});
    auto* fades = named(new QGroupBox("淡入淡出", this), "FadeGroup", {712, 400, 176, 72});
    ImportBox = check(fades, "ImportBox", "淡入", {8, 20, 56, 20});
    Import_Value = spin(fades, "Import_Value", {66, 18, 70, 22});
    label(fades, "帧", {140, 20, 20, 20});
    ExportBox = check(fades, "ExportBox", "淡出", {8, 46, 56, 20});
    Export_Value = spin(fades, "Export_Value", {66, 44, 70, 22});
    label(fades, "帧", {140, 46, 20, 20});
    label(this, "Alpha通道", {712, 480, 64, 20});
    // The one spin box here with a range of its own, 0 to 100; the others take the defaults of
    // spin.
    Alpha = spin(this, "Alpha", {778, 478, 62, 22}, 0, 100);
    // The line breaks stack the characters into a vertical caption 16 pixels wide.
    auto* keyLabel = label(this, "字\n幕\n强\n制\n底\n色", {900, 402, 16, 96});
    keyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Color_btn = check(this, "Color_btn", "", {924, 410, 20, 20});
    Color_Shape = named(new QFrame(this), "Color_Shape", {924, 440, 25, 25});
    Color_Shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Needed for the colour sample to show: refresh sets the palette's Window colour, which a
    // plain child widget does not paint by itself.
    Color_Shape->setAutoFillBackground(true);
    btn_ok = button(this, "btn_ok", "确 定", {712, 506, 128, 28});
    btn_ok->setToolTip("生成卡拉OK文件");
    btn_Cancel = button(this, "btn_Cancel", "取 消", {850, 506, 128, 28});
    btn_Cancel->setToolTip("不生成卡拉OK文件");

    // Stops at x = 700, so it does not cover the OK and Cancel buttons, which start at 712 and
    // reach down to y = 534.
    StatusBar1 = named(new QStatusBar(this), "StatusBar1", {0, kFormHeight - 22, 700, 22});
    StatusBar1->setSizeGripEnabled(false);

    // Return in a spin edit changes its value only; no button is pressed.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

// Connects each control to its state handler. Call it once, after build: a second call would
// connect everything twice and run each handler twice per event.
void TCaptionForm::bind() {
    bindStyleButtons(*this);
    // Takes the handler as a pointer to member, so one lambda serves all spin boxes. The inner
    // lambda copies that pointer, because it outlives this call.
    const auto onValue = [this](QSpinBox* box, void (KaraokeState::*change)(int)) {
        connect(box, &QSpinBox::valueChanged, this,
                [this, change](int value) { handle([&] { (state_.*change)(value); }); });
    };
    onValue(Y_Value, &KaraokeState::Y_ValueChange);
    onValue(Row_Value, &KaraokeState::Row_ValueChange);
    onValue(PLeft, &KaraokeState::PLeftChange);
    onValue(PRight, &KaraokeState::PRightChange);
    onValue(BeginFrame, &KaraokeState::BeginFrameChange);
    onValue(TimeFrame, &KaraokeState::TimeFrameChange);
    onValue(Alpha, &KaraokeState::AlphaChange);
    onValue(long_, &KaraokeState::longChange);
    onValue(FirstGO, &KaraokeState::FirstGOChange);
    onValue(StopFrame, &KaraokeState::StopFrameChange);
    onValue(TBeginFrame, &KaraokeState::TBeginFrameChange);
    onValue(TwoGo, &KaraokeState::TwoGoChange);
    onValue(TStopFrame, &KaraokeState::TStopFrameChange);
    onValue(TTimeFrame, &KaraokeState::TTimeFrameChange);
    onValue(Import_Value, &KaraokeState::Import_ValueChange);
    onValue(Export_Value, &KaraokeState::Export_ValueChange);

    bindCheck(ImportBox, &KaraokeState::ImportBoxClick);
    bindCheck(ExportBox, &KaraokeState::ExportBoxClick);
    bindCheck(Color_btn, &KaraokeState::Color_btnClick);
    bindCheck(VideoShow, &KaraokeState::VideoShowClick);
    bindCheck(ShowThree, &KaraokeState::ShowThreeClick);

    bindClick(Effect, &KaraokeState::EffectClick);
    bindClick(EndEffect, &KaraokeState::EndEffectClick);
    bindClick(ReadText, &KaraokeState::ReadTextClick);
    bindClick(ReadWord, &KaraokeState::ReadWordClick);
    bindClick(ReadFrame, &KaraokeState::ReadFrameClick);
    bindClick(CalcStopValue, &KaraokeState::CalcStopValueClick);
    // ExplorerClick belongs to the form and not to the state, but still goes through handle like
    // the state's handlers.
    connect(Explorer, &QPushButton::clicked, this, [this] { handle([&] { ExplorerClick(); }); });
    // OK runs under guard_ directly instead of through handle, and Cancel goes straight to reject
    // without touching the state.
    connect(btn_ok, &QPushButton::clicked, this, [this] { guard_.run([&] { btn_okClick(); }); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked reports clicks by the user and not setChecked calls, so refresh cannot trigger it.
    connect(RowGroup, &QButtonGroup::idClicked, this,
            [this](int id) { handle([&] { state_.RowGroupClick(id); }); });

    // A list's click: a new row by mouse or keyboard, or a click on the row
    // already chosen.
    const auto onRow = [this](QListWidget* list, void (KaraokeState::*click)(int)) {
        // A mouse press changes the row while the button is still down, so this signal is ignored
        // then and itemClicked reports the row on release. With the arrow keys no button is down
        // and this signal does the work. Either way the handler runs once.
        connect(list, &QListWidget::currentRowChanged, this, [this, click](int row) {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                handle([&] { (state_.*click)(row); });
        });
        connect(list, &QListWidget::itemClicked, this, [this, list, click](QListWidgetItem* item) {
            const int row = list->row(item);
            handle([&] { (state_.*click)(row); });
        });
    };
    onRow(SingWord, &KaraokeState::SingWordClick);
    onRow(FirstWord, &KaraokeState::FirstWordClick);
    onRow(CharList, &KaraokeState::CharListClick);
}

// Shows the complete state, whichever part changed, so handlers need not say what they touched. A
// new field in the state needs a line here to become visible.
void TCaptionForm::refresh() {
    const KaraokeState& s = state_;
    const KaraokeControls& c = s.controls;
    setSpin(Y_Value, c.y);
    setSpin(Row_Value, c.rowSpacing);
    setSpin(PLeft, c.leftMargin);
    setSpin(PRight, c.rightMargin);
    setSpin(Import_Value, c.importValue);
    setSpin(Export_Value, c.exportValue);
    setSpin(Alpha, c.alpha);
    setSpin(BeginFrame, c.beginFrame);
    setSpin(FirstGO, c.firstGo);
    setSpin(StopFrame, c.stopFrame);
    setSpin(TimeFrame, c.timeFrame);
    setSpin(TBeginFrame, c.tBeginFrame);
    setSpin(TwoGo, c.twoGo);
    setSpin(TStopFrame, c.tStopFrame);
    setSpin(TTimeFrame, c.tTimeFrame);
    setSpin(long_, c.wipe);
    setCheck(ImportBox, c.importBox);
    setCheck(ExportBox, c.exportBox);
    setCheck(Color_btn, c.colorBtn);
    setCheck(VideoShow, c.videoShow);
    setCheck(ShowThree, c.showThree);
    {
        // The group is exclusive, so checking one button unchecks the other; its signals are held
        // back meanwhile.
        const QSignalBlocker block(RowGroup);
        (c.rowGroup == 1 ? RowDouble : RowSingle)->setChecked(true);
    }
    TitleOne->setText(fromGbk(s.titleOne));
    TiTleTwo->setText(fromGbk(s.titleTwo));
    TiTleThree->setText(fromGbk(s.titleThree));
    setList(SingWord, s.singWord, s.singWordIndex);
    setList(FirstWord, s.firstWord, s.firstWordIndex);
    setList(CharList, s.charList, s.charListIndex);
    AChar->setText(fromGbk(s.aChar));
    // This text, the frame file name and the status text are read as UTF-8, unlike the GBK texts
    // above, so they must not go through fromGbk.
    LastString->setText(QString::fromStdString(s.lastString));
    FrameFileName->setText(QString::fromStdString(s.frameFileName));
    StatusBar1->showMessage(QString::fromStdString(s.statusText));
    btn_ok->setEnabled(s.enables.ok);
    EndEffect->setEnabled(s.enables.endEffect);
    // Both buttons stay disabled until the state reports a loaded frame file.
    CalcStopValue->setEnabled(s.frameFileLoaded);
    ZalvoCreate->setEnabled(s.frameFileLoaded);
    // Starts from the frame's present palette so that only the Window colour changes.
    QPalette palette = Color_Shape->palette();
    palette.setColor(QPalette::Window, QColor(platform::gdi::redOf(c.colorShape),
                                              platform::gdi::greenOf(c.colorShape),
                                              platform::gdi::blueOf(c.colorShape)));
    Color_Shape->setPalette(palette);
    // The preview is converted to a new pixmap on every refresh, even when only a number changed.
    PICImage->setPixmap(QPixmap::fromImage(platform::gdi::toQImage(s.pictures.preview.view())));
}

}  // namespace karaoke
