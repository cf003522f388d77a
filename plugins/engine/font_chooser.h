#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/gdi/logical_font.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace engine {

class TAALabel;

// The faces the font chooser offers: the canonical names of the alias table
// first, in its order (宋体, 新宋体, 黑体, 楷体_GB2312, ...), then every
// installed family that GBK can spell, by name.  A chosen name goes into
// titles and style files as it stands, so it must mean the same on a
// Chinese desktop: the stand-ins' own family names come after the names
// they stand in for.
QStringList ChooserFaceNames();

// The font dialog of the font-effect dialog: a face from ChooserFaceNames,
// a size in points, bold, italic, underline and strike-out, with a preview
// drawn by the engine.  It hands back the face name the user picked, never
// the family standing in for it, and keeps what the user did not change
// (a pixel height that no point size spells, the colour, the width).
class TFontChooser : public QDialog {
    Q_OBJECT
public:
    explicit TFontChooser(QWidget* parent = nullptr);

    // Starts from a font; a face name the list lacks is put first.
    void SetChosenFont(const platform::gdi::Font& font);
    platform::gdi::Font ChosenFont() const;

    QListWidget* FaceList;
    QSpinBox* SizeBox;  // points
    QCheckBox *cbBold, *cbItalic, *cbUnderline, *cbStrikeOut;
    TAALabel* Sample;
    QPushButton *btnOK, *btnCancel;

private:
    void showSample();

    platform::gdi::Font initial_;
};

}  // namespace engine
