#pragma once

// TCaptionForm "单行滚动字幕", the rolling caption plug-in's modal dialog:
// a thin view over RollingState.  Every control forwards its event to the
// state's handler and then shows the state again; programmatic updates fire
// no handler.

#include "plugins/rolling/rolling_renderer.h"
#include "plugins/rolling/rolling_state.h"
#include "plugins/shared/caption_form.h"
#include "plugins/shared/font_prompt.h"
#include "plugins/shared/form_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;

namespace engine {
class TColourSwatch;
}

namespace rolling {

// AAFontDialog1 and ColorDialog, run over the caption form.
class FormPrompt : public RollingPrompt {
public:
    explicit FormPrompt(QWidget* owner) : owner_(owner), fonts_(owner) {}
    bool chooseFontEffect(platform::gdi::Font& font, engine::TAAEffect& effect) override {
        return fonts_.chooseFontEffect(font, effect);
    }
    std::optional<Color> chooseColour(Color initial) override;

private:
    QWidget* owner_;
    caption_plugin::FontDialogPrompt fonts_;
};

class TCaptionForm
    : public caption_plugin::CaptionForm<RollingState, FormPrompt, EngineRollingRenderer> {
public:
    explicit TCaptionForm(QWidget* parent = nullptr);

    void refresh() override;

    // The controls, named as their object names.
    QStatusBar* StatusBar1;
    QPlainTextEdit* TiTleString;
    QButtonGroup *TextRunStyle, *BColor, *BColorStyle;
    QSpinBox *RunPixelValue, *X_Value, *Y_Value, *Time_Value, *Alpha;
    QSpinBox *BX_Value, *BY_Value, *BWidth_Value, *BHeight_Value, *BAlpha;
    QCheckBox *RollOut, *FdaeOut, *ImportAndExportBox, *Color_btn;
    engine::TColourSwatch *BColor_Shape, *Color_Shape;
    QPushButton *Effect, *Explorer, *btn_ok, *btn_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void bind();
};

// The dialog as the exports see it.
using RollingCaptionDialog = caption_plugin::FormCaptionDialog<TCaptionForm>;

}  // namespace rolling
