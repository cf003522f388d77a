#pragma once

// TCaptionForm "单行滚动字幕", the rolling caption plug-in's modal dialog:
// a thin view over RollingState.  Every control forwards its event to the
// state's handler and then shows the state again; programmatic updates fire
// no handler.  Handlers run through a guard, so an exception closes the
// dialog and comes out of runModal for the export to report.

#include <QDialog>
#include <memory>

#include "plugins/rolling/rolling_renderer.h"
#include "plugins/rolling/rolling_state.h"
#include "plugins/shared/caption_exports.h"
#include "plugins/shared/font_prompt.h"
#include "plugins/shared/form_dialog.h"
#include "plugins/shared/handler_guard.h"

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

class TCaptionForm : public QDialog {
public:
    explicit TCaptionForm(QWidget* parent = nullptr);
    ~TCaptionForm() override;

    RollingState& state() { return state_; }
    caption_plugin::HandlerGuard& guard() { return guard_; }
    // Shows the state in the controls (no handler runs).
    void refresh();

    void ExplorerClick();
    void btn_okClick();

    // The controls, named as their object names.
    QLabel* PICImage;
    QStatusBar* StatusBar1;
    QPlainTextEdit* TiTleString;
    QButtonGroup *TextRunStyle, *BColor, *BColorStyle;
    QSpinBox *RunPixelValue, *X_Value, *Y_Value, *Time_Value, *Alpha;
    QSpinBox *BX_Value, *BY_Value, *BWidth_Value, *BHeight_Value, *BAlpha;
    QCheckBox *RollOut, *FdaeOut, *ImportAndExportBox, *Color_btn;
    engine::TColourSwatch *BColor_Shape, *Color_Shape;
    QPushButton *Effect, *Explorer, *btn_ok, *btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void bind();
    template <typename Handler>
    void handle(Handler&& handler);

    FormPrompt prompt_;
    EngineRollingRenderer renderer_;
    RollingState state_;
    caption_plugin::HandlerGuard guard_;
    bool shown_ = false;
};

// The dialog as the exports see it.
using RollingCaptionDialog = caption_plugin::FormCaptionDialog<TCaptionForm>;

}  // namespace rolling
