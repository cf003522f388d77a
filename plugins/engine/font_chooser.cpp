/*
 * A font dialog with a live sample. SetChosenFont() loads a font into the controls and keeps it in
 * initial_; ChosenFont() starts from that copy and applies what the controls say, so properties
 * without a control survive. A change in a control runs showSample(), which draws the sample with
 * the result of ChosenFont(). Face names are GBK in the font and Unicode in the list, and are
 * converted on the way in and out.
 */
#include "plugins/engine/font_chooser.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gdi/font_alias.h"
#include "platform/text/gbk.h"
#include "plugins/engine/event_guard.h"
#include "plugins/engine/preview_label.h"

namespace engine {

namespace {

constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 1638;  // GDI's largest logical font, in points at 96 dpi

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A name passes only if it survives the round trip through GBK, because ChosenFont() has to store
// it in that encoding.
bool gbkSpells(const QString& name) {
    const std::string utf8 = name.toStdString();
    return platform::text::gbkToUtf8(platform::text::utf8ToGbk(utf8)) == utf8;
}

}  // namespace

QStringList ChooserFaceNames() {
    QStringList names;
    // Canonical alias names come first in table order; installed families follow, sorted, without
    // those that match an alias name in any letter case.
    for (const platform::gdi::FontAlias& alias : platform::gdi::fontAliases())
        if (alias.canonical) names << fromUtf8(alias.faceName);
    QStringList installed;
    for (const QString& family : QFontDatabase::families())
        if (!names.contains(family, Qt::CaseInsensitive) && gbkSpells(family)) installed << family;
    installed.sort(Qt::CaseInsensitive);
    installed.removeDuplicates();
    return names + installed;
}

TFontChooser::TFontChooser(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("字体"));
    FaceList = new QListWidget(this);
    FaceList->setObjectName("FaceList");
    FaceList->addItems(ChooserFaceNames());
    SizeBox = new QSpinBox(this);
    SizeBox->setObjectName("SizeBox");
    SizeBox->setRange(kMinPoints, kMaxPoints);
    cbBold = new QCheckBox(QStringLiteral("粗体"), this);
    cbItalic = new QCheckBox(QStringLiteral("斜体"), this);
    cbUnderline = new QCheckBox(QStringLiteral("下划线"), this);
    cbStrikeOut = new QCheckBox(QStringLiteral("删除线"), this);
    Sample = new TAALabel(this);
    Sample->setMinimumSize(260, 70);
    Sample->SetCaption(QStringLiteral("字幕编辑 AaBb"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setDefault(true);

    auto* side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("大小:"), this), 0, 0);
    side->addWidget(SizeBox, 0, 1);
    side->addWidget(cbBold, 1, 0, 1, 2);
    side->addWidget(cbItalic, 2, 0, 1, 2);
    side->addWidget(cbUnderline, 3, 0, 1, 2);
    side->addWidget(cbStrikeOut, 4, 0, 1, 2);
    side->setRowStretch(5, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(FaceList, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top, 1);
    rows->addWidget(Sample);
    rows->addLayout(buttons);

    // Connected once all the controls exist, since showSample() reads them through ChosenFont().
    // GuardEvent keeps an error in the sample from escaping into Qt's event loop.
    const auto sample = [this] { GuardEvent(this, [this] { showSample(); }); };
    connect(FaceList, &QListWidget::currentRowChanged, this, sample);
    connect(SizeBox, &QSpinBox::valueChanged, this, sample);
    for (QCheckBox* box : {cbBold, cbItalic, cbUnderline, cbStrikeOut})
        connect(box, &QCheckBox::toggled, this, sample);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetChosenFont(initial_);
}

void TFontChooser::SetChosenFont(const platform::gdi::Font& font) {
    initial_ = font;
    const QString face = QString::fromStdString(platform::text::gbkToUtf8(font.logical.faceName));
    auto found = FaceList->findItems(face, Qt::MatchFixedString);
    // A face that is not in the list gets a row at the top; without it the dialog could not show
    // the font's own face as selected. An empty name adds no row.
    if (found.isEmpty() && !face.isEmpty()) {
        FaceList->insertItem(0, face);
        found = FaceList->findItems(face, Qt::MatchFixedString);
    }
    // Silences the controls while they are loaded, so that the sample is drawn once at the end and
    // not from a half-loaded mix of old and new values.
    const QSignalBlocker quietList(FaceList), quietSize(SizeBox);
    if (!found.isEmpty()) FaceList->setCurrentItem(found.front());
    SizeBox->setValue(std::clamp(font.sizePoints(), kMinPoints, kMaxPoints));
    for (auto [box, on] :
         {std::pair{cbBold, font.logical.weight >= 600}, std::pair{cbItalic, font.logical.italic},
          std::pair{cbUnderline, font.logical.underline},
          std::pair{cbStrikeOut, font.logical.strikeOut}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    showSample();
}

platform::gdi::Font TFontChooser::ChosenFont() const {
    platform::gdi::Font font = initial_;
    // The name returned has the list's spelling. The lookup in SetChosenFont() ignores case, so
    // "arial" can come back as "Arial".
    if (const QListWidgetItem* item = FaceList->currentItem())
        font.logical.faceName = platform::text::utf8ToGbk(item->text().toStdString());
    // Compares with the clamped size the box was loaded with. A 2000-point font shows as 1638, and
    // if the box is left alone the font keeps its 2000 points.
    if (SizeBox->value() != std::clamp(initial_.sizePoints(), kMinPoints, kMaxPoints))
        font.setSizePoints(SizeBox->value());
    // The weight changes only if the box was toggled: a font of weight 900 loads as bold and stays
    // 900, while unticking it gives kWeightNormal.
    const bool wasBold = initial_.logical.weight >= 600;
    if (cbBold->isChecked() != wasBold)
        font.logical.weight =
            cbBold->isChecked() ? platform::gdi::kWeightBold : platform::gdi::kWeightNormal;
    font.logical.italic = cbItalic->isChecked();
    font.logical.underline = cbUnderline->isChecked();
    font.logical.strikeOut = cbStrikeOut->isChecked();
    return font;
}

void TFontChooser::showSample() {
    platform::gdi::Font font = ChosenFont();
    // Only this copy is recoloured, for the sample; ChosenFont() still returns the colour of
    // initial_.
    font.color = 0;
    Sample->SetFont(font);
}

}  // namespace engine
