#pragma once

#include <QDialog>

#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace engine {

class TAALabel;
class TColourSwatch;

// The form "平滑特效字体设置": a font and every text effect, with a live
// preview of "字幕编辑".  The preview label owns the effect the form edits.
// Exists only while TAAFontDialog::Execute runs it (or a test holds it).
class TAAFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAAFontDlg(QWidget* parent = nullptr);

    // The effect being edited; setting it loads the controls.
    TAAEffect& Effect();
    void SetEffect(const TAAEffect& effect);
    // The preview font.
    const platform::gdi::Font& PreviewFont() const;
    void SetPreviewFont(const platform::gdi::Font& font);

    void ControlsToEffect();
    void EffectToControls();
    void EffectChanged();

    // Handlers bound to the controls.
    void cbShadowClick(QCheckBox* sender);
    void spShadowMouseDown(TColourSwatch* sender, Qt::MouseButton button);
    void btnFontClick();
    void btnColorClick();
    void btnOpenPicClick();
    void btnClearPicClick();

    // The controls, named as their object names.
    QFrame* Panel1;
    TAALabel* Preview;
    QGroupBox *gbShadow, *gbGradual, *gbTexture, *gbOther, *gbPath;
    QCheckBox *cbShadow, *cbGradual, *cbTexture, *cbPath;
    QCheckBox *cbOutline, *cbHorzMirror, *cbVertMirror;
    TColourSwatch *spShadow, *spStartColor, *spEndColor, *spPath;
    QSpinBox *seShadowBlur, *seShadowAlpha, *seOffsetX, *seOffsetY;
    QSpinBox *seBlur, *seAlpha, *seAngle, *seNoise, *seSpray, *seWidth;
    QRadioButton *rbLeftToRight, *rbRightToLeft, *rbTopToBottom, *rbBottomToTop, *rbCenterToLR,
        *rbCenterToTB;
    QRadioButton *rbTile, *rbStretched, *rbCenter, *rbNormal;
    QPushButton *btnOpenPic, *btnClearPic, *btnFont, *btnColor, *btnOK, *btnCancel;

private:
    void FormCreate();
    void buildShadowGroup();
    void buildGradualGroup();
    void buildTextureGroup();
    void buildOtherGroup();
    void buildPathGroup();
    void bindHandlers();
    void applyGroupRule(QCheckBox* box);
    void showClampedValues();

    bool updating_ = false;
};

}  // namespace engine
