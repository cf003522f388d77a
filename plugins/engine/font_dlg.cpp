/*
 * Builds the effect form and keeps its controls and the effect inside the preview label in step.
 * Data goes one way through EffectToControls, when an effect is loaded, and the other way through
 * EffectChanged, which a change of a control or a picked colour triggers and which calls
 * ControlsToEffect. Both directions share the flag updating_, which keeps signals raised by the
 * code's own writes from starting another copy. Font, text colour and texture picture have no
 * control that stores them, so their handlers write straight to the preview label or its effect.
 */
#include "plugins/engine/font_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/gdi/font_alias.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"
#include "plugins/engine/choosers.h"
#include "plugins/engine/colour_swatch.h"
#include "plugins/engine/event_guard.h"
#include "plugins/engine/preview_label.h"
#include "plugins/engine/qt_font.h"

namespace engine {

namespace {

constexpr int kClientWidth = 750;
constexpr int kClientHeight = 265;
constexpr const char* kPreviewText = "字幕编辑";
constexpr const char* kPictureFilter =
    "图片文件(*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico";

// Returns the pointer with its own type, so a widget can be created, named and stored in its
// member in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The range limits what the box accepts, both typed and through setValue; the effect may clamp
// further, which showClampedValues then makes visible.
QSpinBox* spin(QWidget* parent, const char* name, int lowest, int highest) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(lowest, highest);
    box->setFixedWidth(52);
    return box;
}

// The label font of the preview: 楷体_GB2312 of height -19, no style.
platform::gdi::Font previewLabelFont(QColor windowText) {
    platform::gdi::Font font;
    font.logical.faceName = platform::text::utf8ToGbk("楷体_GB2312");
    font.logical.height = -19;
    font.logical.charset = platform::gdi::kGb2312Charset;
    font.color = fromQColor(windowText);
    return font;
}

// The number of the first checked button, else the last number.
template <std::size_t N>
int firstChecked(QRadioButton* const (&buttons)[N]) {
    // Callers leave the last button of the group out of the array, so "none of these is checked"
    // stands for that button and N is its number. A group with no button checked gives the same
    // answer.
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return static_cast<int>(N);
}

}  // namespace

TAAFontDlg::TAAFontDlg(QWidget* parent) : QDialog(parent) { FormCreate(); }

// The control pointers have no initial values, so the order matters: the groups and the preview
// must exist before the layouts, the handlers and the first EffectToControls use them.
void TAAFontDlg::FormCreate() {
    updating_ = false;
    setWindowTitle(QStringLiteral("平滑特效字体设置"));
    QFont formFont(QString::fromStdString(platform::gdi::resolveFontFamily("宋体")));
    formFont.setPixelSize(12);
    setFont(formFont);

    buildShadowGroup();
    buildGradualGroup();
    buildTextureGroup();
    buildOtherGroup();
    buildPathGroup();

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Preview = named(new TAALabel(Panel1), "Preview");
    Preview->SetFont(previewLabelFont(palette().color(QPalette::WindowText)));
    Preview->SetCaption(QString::fromUtf8(kPreviewText));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Preview);

    btnFont = named(new QPushButton(QStringLiteral("字体(&F)..."), this), "btnFont");
    btnColor = named(new QPushButton(QStringLiteral("字体颜色"), this), "btnColor");
    btnOK = named(new QPushButton(QStringLiteral("确定(&O)"), this), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("取消(&C)"), this), "btnCancel");
    btnOK->setDefault(true);
    for (QPushButton* button : {btnFont, btnColor, btnOK, btnCancel}) button->setFixedWidth(80);
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnFont, 0, 0);
    buttons->addWidget(btnColor, 0, 1);
    buttons->addWidget(btnOK, 1, 0);
    buttons->addWidget(btnCancel, 1, 1);

    // Two rows: the four effect groups above; the preview, the stroke group
    // and the buttons below.
    gbShadow->setFixedWidth(145);
    // The top row has to fit the fixed client width: 145 + 228 + 115 + 248 is 736, three gaps of 3
    // add 9 and the two side margins add 4, which makes 749 of 750. Widening a group or adding a
    // gap means raising kClientWidth too.
    gbGradual->setFixedWidth(228);
    gbTexture->setFixedWidth(115);
    gbOther->setFixedWidth(248);
    gbPath->setFixedWidth(230);
    auto* top = new QHBoxLayout;
    top->setSpacing(3);
    top->addWidget(gbShadow);
    top->addWidget(gbGradual);
    top->addWidget(gbTexture);
    top->addWidget(gbOther);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(3);
    // The stretch factor gives the preview panel the width that the stroke group and the buttons
    // leave over.
    bottom->addWidget(Panel1, 1);
    bottom->addWidget(gbPath);
    bottom->addLayout(buttons);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(3);
    rows->addLayout(top, 3);
    rows->addLayout(bottom, 1);

    setFixedSize(kClientWidth, kClientHeight);
    // Centres the client area on the part of the screen that task bars leave free. Without a
    // screen the window system chooses the place.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    // The first load runs with the handlers already bound, so its signals do reach them; updating_
    // is what makes EffectChanged ignore them.
    bindHandlers();
    EffectToControls();
}

void TAAFontDlg::buildShadowGroup() {
    gbShadow = named(new QGroupBox(QStringLiteral("阴影(&S)"), this), "gbShadow");
    cbShadow = named(new QCheckBox(QStringLiteral("显示阴影"), gbShadow), "cbShadow");
    spShadow = named(new TColourSwatch(gbShadow), "spShadow");
    seShadowBlur = spin(gbShadow, "seShadowBlur", 0, 100);
    seShadowAlpha = spin(gbShadow, "seShadowAlpha", 0, 100);
    seOffsetX = spin(gbShadow, "seOffsetX", -20, 20);
    seOffsetY = spin(gbShadow, "seOffsetY", -20, 20);
    // The labels and controls are created as direct children of the group box, as in the other
    // groups. applyGroupRule relies on this, since it looks no deeper than one level.
    auto* form = new QFormLayout(gbShadow);
    form->setVerticalSpacing(2);
    form->setContentsMargins(6, 4, 6, 4);
    form->addRow(cbShadow);
    form->addRow(new QLabel(QStringLiteral("阴影颜色:"), gbShadow), spShadow);
    form->addRow(new QLabel(QStringLiteral("模糊度:"), gbShadow), seShadowBlur);
    form->addRow(new QLabel(QStringLiteral("不透明度:"), gbShadow), seShadowAlpha);
    form->addRow(new QLabel(QStringLiteral("水平偏移:"), gbShadow), seOffsetX);
    form->addRow(new QLabel(QStringLiteral("垂直偏移:"), gbShadow), seOffsetY);
}

void TAAFontDlg::buildGradualGroup() {
    gbGradual = named(new QGroupBox(QStringLiteral("渐变(&G)"), this), "gbGradual");
    cbGradual = named(new QCheckBox(QStringLiteral("允许渐变绘制"), gbGradual), "cbGradual");
    spStartColor = named(new TColourSwatch(gbGradual), "spStartColor");
    spEndColor = named(new TColourSwatch(gbGradual), "spEndColor");
    rbLeftToRight =
        named(new QRadioButton(QStringLiteral("从左到右渐变"), gbGradual), "rbLeftToRight");
    rbRightToLeft =
        named(new QRadioButton(QStringLiteral("从右到左渐变"), gbGradual), "rbRightToLeft");
    rbTopToBottom =
        named(new QRadioButton(QStringLiteral("从上到下渐变"), gbGradual), "rbTopToBottom");
    rbBottomToTop =
        named(new QRadioButton(QStringLiteral("从下到上渐变"), gbGradual), "rbBottomToTop");
    rbCenterToLR =
        named(new QRadioButton(QStringLiteral("从中间到左右"), gbGradual), "rbCenterToLR");
    rbCenterToTB =
        named(new QRadioButton(QStringLiteral("从中间到上下"), gbGradual), "rbCenterToTB");
    auto* grid = new QGridLayout(gbGradual);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(cbGradual, 0, 0, 1, 2);
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("起始颜色:"), gbGradual));
    start->addWidget(spStartColor);
    auto* end = new QHBoxLayout;
    end->addWidget(new QLabel(QStringLiteral("结束颜色:"), gbGradual));
    end->addWidget(spEndColor);
    grid->addLayout(start, 1, 0);
    grid->addLayout(end, 1, 1);
    grid->addWidget(rbLeftToRight, 2, 0);
    grid->addWidget(rbRightToLeft, 2, 1);
    grid->addWidget(rbTopToBottom, 3, 0);
    grid->addWidget(rbBottomToTop, 3, 1);
    grid->addWidget(rbCenterToLR, 4, 0);
    grid->addWidget(rbCenterToTB, 4, 1);
}

void TAAFontDlg::buildTextureGroup() {
    gbTexture = named(new QGroupBox(QStringLiteral("字体纹理(&T)"), this), "gbTexture");
    cbTexture = named(new QCheckBox(QStringLiteral("允许字体纹理"), gbTexture), "cbTexture");
    rbTile = named(new QRadioButton(QStringLiteral("平铺"), gbTexture), "rbTile");
    rbStretched = named(new QRadioButton(QStringLiteral("缩放"), gbTexture), "rbStretched");
    rbCenter = named(new QRadioButton(QStringLiteral("中心"), gbTexture), "rbCenter");
    rbNormal = named(new QRadioButton(QStringLiteral("默认"), gbTexture), "rbNormal");
    btnOpenPic = named(new QPushButton(QStringLiteral("选择图片(&P)..."), gbTexture), "btnOpenPic");
    btnClearPic = named(new QPushButton(QStringLiteral("清除图片(&L)"), gbTexture), "btnClearPic");
    auto* grid = new QGridLayout(gbTexture);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(cbTexture, 0, 0, 1, 2);
    grid->addWidget(rbTile, 1, 0);
    grid->addWidget(rbStretched, 1, 1);
    grid->addWidget(rbCenter, 2, 0);
    grid->addWidget(rbNormal, 2, 1);
    grid->addWidget(btnOpenPic, 3, 0, 1, 2);
    grid->addWidget(btnClearPic, 4, 0, 1, 2);
}

void TAAFontDlg::buildOtherGroup() {
    gbOther = named(new QGroupBox(QStringLiteral("其它效果(&O)"), this), "gbOther");
    seBlur = spin(gbOther, "seBlur", 0, 100);
    seAlpha = spin(gbOther, "seAlpha", 0, 100);
    seAngle = spin(gbOther, "seAngle", -360, 360);
    seNoise = spin(gbOther, "seNoise", 0, 255);
    seSpray = spin(gbOther, "seSpray", 0, 255);
    cbOutline = named(new QCheckBox(QStringLiteral("轮廓效果"), gbOther), "cbOutline");
    cbHorzMirror = named(new QCheckBox(QStringLiteral("水平镜象效果"), gbOther), "cbHorzMirror");
    cbVertMirror = named(new QCheckBox(QStringLiteral("垂直镜象效果"), gbOther), "cbVertMirror");
    auto* grid = new QGridLayout(gbOther);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    const std::pair<const char*, QSpinBox*> spins[] = {{"模糊度:", seBlur},
                                                       {"不透明度:", seAlpha},
                                                       {"旋转角度:", seAngle},
                                                       {"噪声点:", seNoise},
                                                       {"喷溅效果:", seSpray}};
    // Two label and box pairs fit in a row: the pair goes to row i / 2, its label to column 0 or 2
    // and its box to the column after. For i = 3 that is row 1, columns 2 and 3; i = 4 starts row
    // 2 and leaves columns 2 and 3 there free for cbOutline.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(spins[i].first), gbOther), i / 2, (i % 2) * 2);
        grid->addWidget(spins[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(cbOutline, 2, 2, 1, 2);
    grid->addWidget(cbHorzMirror, 3, 0, 1, 2);
    grid->addWidget(cbVertMirror, 3, 2, 1, 2);
}

void TAAFontDlg::buildPathGroup() {
    gbPath = named(new QGroupBox(QStringLiteral("字体描边(&P)"), this), "gbPath");
    cbPath = named(new QCheckBox(QStringLiteral("允许描边"), gbPath), "cbPath");
    spPath = named(new TColourSwatch(gbPath), "spPath");
    seWidth = spin(gbPath, "seWidth", 0, 100);
    auto* grid = new QGridLayout(gbPath);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(cbPath, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("描边颜色:"), gbPath), 1, 0);
    grid->addWidget(spPath, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("描边宽度:"), gbPath), 1, 2);
    grid->addWidget(seWidth, 1, 3);
}

// Every handler runs guarded: an error ends the handler with a warning
// box instead of leaving through Qt's event loop.
void TAAFontDlg::bindHandlers() {
    // The returned lambda swallows whatever arguments the signal carries, so one wrapper serves
    // valueChanged, toggled and clicked. The handler is captured by value because it is called
    // long after this method has returned.
    const auto guarded = [this](auto handler) {
        return [this, handler](auto&&...) { GuardEvent(this, handler); };
    };
    for (QSpinBox* box : {seShadowBlur, seShadowAlpha, seOffsetX, seOffsetY, seBlur, seAlpha,
                          seAngle, seNoise, seSpray, seWidth})
        connect(box, &QSpinBox::valueChanged, this, guarded([this] { EffectChanged(); }));
    // One choice changes two buttons of a group, the one that goes on and the one that goes off,
    // and both emit toggled. EffectChanged therefore runs twice, which is harmless because it
    // copies the whole state each time.
    for (QRadioButton* button :
         {rbLeftToRight, rbRightToLeft, rbTopToBottom, rbBottomToTop, rbCenterToLR, rbCenterToTB,
          rbTile, rbStretched, rbCenter, rbNormal})
        connect(button, &QRadioButton::toggled, this, guarded([this] { EffectChanged(); }));
    for (QCheckBox* box : {cbOutline, cbHorzMirror, cbVertMirror})
        connect(box, &QCheckBox::toggled, this, guarded([this] { EffectChanged(); }));
    // These four switch their group on and off, so they go through cbShadowClick, which enables or
    // disables the neighbours before it copies the controls.
    for (QCheckBox* box : {cbShadow, cbGradual, cbTexture, cbPath})
        connect(box, &QCheckBox::toggled, this, guarded([this, box] { cbShadowClick(box); }));
    // The handler needs to know which mouse button was pressed, and the guarded wrapper would drop
    // that argument, so the guard is written out here.
    for (TColourSwatch* swatch : {spShadow, spStartColor, spEndColor, spPath})
        connect(swatch, &TColourSwatch::mouseDown, this, [this, swatch](Qt::MouseButton button) {
            GuardEvent(this, [&] { spShadowMouseDown(swatch, button); });
        });
    connect(btnFont, &QPushButton::clicked, this, guarded([this] { btnFontClick(); }));
    connect(btnColor, &QPushButton::clicked, this, guarded([this] { btnColorClick(); }));
    connect(btnOpenPic, &QPushButton::clicked, this, guarded([this] { btnOpenPicClick(); }));
    connect(btnClearPic, &QPushButton::clicked, this, guarded([this] { btnClearPicClick(); }));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The reference is live: a change made through it reaches the controls only when EffectToControls
// is called.
TAAEffect& TAAFontDlg::Effect() { return Preview->Effect(); }

// Loading the controls keeps EffectChanged from doing its work, and with it the repaint, so the
// update has to be asked for here.
void TAAFontDlg::SetEffect(const TAAEffect& effect) {
    Preview->Effect().Assign(effect);
    EffectToControls();
    Preview->update();
}

const platform::gdi::Font& TAAFontDlg::PreviewFont() const { return Preview->Font(); }

void TAAFontDlg::SetPreviewFont(const platform::gdi::Font& font) { Preview->SetFont(font); }

// Reads the live effect while it fills the controls, so updating_ must be set first. Otherwise the
// first changed box would copy the controls, still holding old values, over the effect: with a
// shadow blur of 30 to load and 0 in its box, the 30 would be overwritten before it was read.
void TAAFontDlg::EffectToControls() {
    updating_ = true;
    const TAAEffect& e = Effect();
    cbShadow->setChecked(e.Shadow().Enabled());
    spShadow->SetColour(e.Shadow().GetColor());
    seShadowBlur->setValue(e.Shadow().Blur());
    seShadowAlpha->setValue(e.Shadow().Alpha());
    seOffsetX->setValue(e.Shadow().OffsetX());
    seOffsetY->setValue(e.Shadow().OffsetY());

    cbGradual->setChecked(e.Gradual().Enabled());
    spStartColor->SetColour(e.Gradual().StartColor());
    spEndColor->SetColour(e.Gradual().EndColor());
    QRadioButton* const styles[] = {rbLeftToRight, rbRightToLeft, rbTopToBottom,
                                    rbBottomToTop, rbCenterToLR,  rbCenterToTB};
    // The position in the array is the style number, so the order must match the one in
    // ControlsToEffect. Qt does not let the checked button of an exclusive group be unchecked
    // directly; it goes off when the loop checks the matching one.
    for (int i = 0; i < 6; ++i) styles[i]->setChecked(i == e.Gradual().Style());

    cbTexture->setChecked(e.Texture().Enabled());
    QRadioButton* const modes[] = {rbTile, rbStretched, rbCenter, rbNormal};
    for (int i = 0; i < 4; ++i) modes[i]->setChecked(i == e.Texture().Mode());

    seBlur->setValue(e.Blur());
    seAlpha->setValue(e.Alpha());
    seAngle->setValue(e.Angle());
    seNoise->setValue(e.Noise());
    seSpray->setValue(e.Spray());
    cbOutline->setChecked(e.Outline());
    cbHorzMirror->setChecked(e.HorzMirror());
    cbVertMirror->setChecked(e.VertMirror());

    cbPath->setChecked(e.Path().Enabled());
    spPath->SetColour(e.Path().GetColor());
    seWidth->setValue(e.Path().Width());

    // A check box that already had the right state emitted no toggled signal, so the enabled state
    // of its group is set here explicitly. This has to happen before updating_ is cleared, so that
    // the calls only apply the group rule and copy nothing back.
    for (QCheckBox* box : {cbShadow, cbGradual, cbTexture, cbPath}) cbShadowClick(box);
    updating_ = false;
}

// Copies the whole set of controls, not just the one that changed. Disabled controls are read as
// well, so switching the shadow off keeps its colour, blur and offsets for when it is switched on
// again. The texture picture is not touched, as no control holds it.
void TAAFontDlg::ControlsToEffect() {
    TAAEffect& e = Effect();
    e.Shadow().SetEnabled(cbShadow->isChecked());
    e.Shadow().SetColor(spShadow->Colour());
    e.Shadow().SetBlur(seShadowBlur->value());
    e.Shadow().SetAlpha(seShadowAlpha->value());
    e.Shadow().SetOffsetX(seOffsetX->value());
    e.Shadow().SetOffsetY(seOffsetY->value());

    e.Gradual().SetEnabled(cbGradual->isChecked());
    e.Gradual().SetStartColor(spStartColor->Colour());
    e.Gradual().SetEndColor(spEndColor->Colour());
    QRadioButton* const styles[] = {rbLeftToRight, rbRightToLeft, rbTopToBottom, rbBottomToTop,
                                    rbCenterToLR};
    // rbCenterToTB is left out of the array: when it is the checked one, the five others are off
    // and firstChecked returns 5, its index in EffectToControls.
    e.Gradual().SetStyle(firstChecked(styles));

    e.Texture().SetEnabled(cbTexture->isChecked());
    QRadioButton* const modes[] = {rbTile, rbStretched, rbCenter};
    // Works the same way with three buttons: 3 means rbNormal.
    e.Texture().SetMode(firstChecked(modes));

    e.SetBlur(seBlur->value());
    e.SetAlpha(seAlpha->value());
    e.SetAngle(seAngle->value());
    e.SetNoise(seNoise->value());
    e.SetSpray(seSpray->value());
    e.SetOutline(cbOutline->isChecked());
    e.SetHorzMirror(cbHorzMirror->isChecked());
    e.SetVertMirror(cbVertMirror->isChecked());

    e.Path().SetEnabled(cbPath->isChecked());
    e.Path().SetColor(spPath->Colour());
    e.Path().SetWidth(seWidth->value());
}

// Copies the controls into the effect with the preview's repainting held
// back, so that it repaints once.
void TAAFontDlg::EffectChanged() {
    // Returns early while controls are being loaded and also when a control changes during a copy
    // that is already under way.
    if (updating_) return;
    updating_ = true;
    Preview->setUpdatesEnabled(false);
    // The destructor restores painting and clears the flag even if copying throws. Without it, one
    // failed edit would leave the preview frozen and later edits ignored.
    struct Resume {
        TAAFontDlg* form;
        ~Resume() {
            form->Preview->setUpdatesEnabled(true);
            form->Preview->update();
            form->updating_ = false;
        }
    } resume{this};
    // The order is essential. Comparing the boxes with the effect before the copy would undo the
    // edit: with 40 typed over an old blur of 10, the box would jump back to 10.
    ControlsToEffect();
    showClampedValues();
}

// A spin edit whose value the effect clamped (the spray edit goes to 255,
// the spray itself to 100) shows the value the effect took.
void TAAFontDlg::showClampedValues() {
    const TAAEffect& e = Effect();
    const std::pair<QSpinBox*, int> values[] = {{seShadowBlur, e.Shadow().Blur()},
                                                {seShadowAlpha, e.Shadow().Alpha()},
                                                {seOffsetX, e.Shadow().OffsetX()},
                                                {seOffsetY, e.Shadow().OffsetY()},
                                                {seBlur, e.Blur()},
                                                {seAlpha, e.Alpha()},
                                                {seAngle, e.Angle()},
                                                {seNoise, e.Noise()},
                                                {seSpray, e.Spray()},
                                                {seWidth, e.Path().Width()}};
    for (const auto& [box, value] : values) {
        if (box->value() == value) continue;
        // setValue emits valueChanged like a user's edit does. Blocking it keeps the correction
        // silent: a spray of 150 becomes 100 in the box without being reported as a new change.
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
}

void TAAFontDlg::applyGroupRule(QCheckBox* box) {
    // The group is found through the parent, so a check box moved out of its group box no longer
    // controls anything.
    auto* group = qobject_cast<QGroupBox*>(box->parentWidget());
    if (!group) return;
    // The box itself is skipped because it would otherwise disable itself when unchecked, and the
    // user could not switch the group on again. Labels, swatches and buttons in the group follow
    // it too.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != box) child->setEnabled(box->isChecked());
}

// Also called directly by EffectToControls; the group rule is applied in that case too, while
// EffectChanged returns at once.
void TAAFontDlg::cbShadowClick(QCheckBox* sender) {
    applyGroupRule(sender);
    EffectChanged();
}

void TAAFontDlg::spShadowMouseDown(TColourSwatch* sender, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // An empty result leaves swatch and effect alone. A chosen colour has to be in the swatch
    // before EffectChanged runs, because ControlsToEffect takes it from there.
    if (auto colour = choosers().chooseColor(this, sender->Colour())) {
        sender->SetColour(*colour);
        EffectChanged();
    }
}

void TAAFontDlg::btnFontClick() {
    if (auto font = choosers().chooseFont(this, Preview->Font())) Preview->SetFont(*font);
}

void TAAFontDlg::btnColorClick() {
    if (auto colour = choosers().chooseColor(this, Preview->Font().color)) {
        // The font is only readable through a const reference, so a copy gets the new colour and
        // replaces it whole. The colour belongs to the font and not to the effect, hence no call
        // to EffectChanged; TAAFontDialog collects it through PreviewFont.
        platform::gdi::Font font = Preview->Font();
        font.color = *colour;
        Preview->SetFont(font);
    }
}

void TAAFontDlg::btnOpenPicClick() {
    platform::ui::FileDialogOptions options;
    options.filter = kPictureFilter;
    auto path = platform::ui::dialogs().openFile(options);
    if (!path) return;
    try {
        // The picture goes directly into the live effect. Only EInvalidGraphic is handled here;
        // other exceptions go on to the guard set up in bindHandlers.
        Effect().Texture().LoadPicture(*path);
    } catch (const EInvalidGraphic& error) {
        // The picture stays as it was and the dialog stays open.
        platform::ui::dialogs().warning(windowTitle().toStdString(), error.what());
        return;
    }
    // No control has changed, but this call also ends by repainting the preview, which is what
    // shows the new picture.
    EffectChanged();
}

void TAAFontDlg::btnClearPicClick() {
    // Only the picture goes; the check box and the mode buttons keep their state.
    Effect().Texture().ClearPicture();
    EffectChanged();
}

}  // namespace engine
