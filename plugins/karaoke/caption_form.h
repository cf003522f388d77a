#pragma once

// TCaptionForm "卡拉OK字幕", the karaoke plug-in's modal dialog: a thin view
// over KaraokeState.  Every control forwards its event to the state's
// handler of the same name and then shows the state again; programmatic
// updates fire no handler.  Handlers run through a guard, so an exception
// closes the dialog and comes out of runModal for the export to report.

#include <QDialog>
#include <memory>

#include "plugins/karaoke/karaoke_renderer.h"
#include "plugins/karaoke/karaoke_state.h"
#include "plugins/shared/caption_exports.h"
#include "plugins/shared/font_prompt.h"
#include "plugins/shared/form_dialog.h"
#include "plugins/shared/handler_guard.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;

namespace karaoke {

class TCaptionForm : public QDialog {
public:
    explicit TCaptionForm(QWidget* parent = nullptr);
    ~TCaptionForm() override;

    KaraokeState& state() { return state_; }
    caption_plugin::HandlerGuard& guard() { return guard_; }
    // Shows the state in the controls (no handler runs).
    void refresh();

    void ExplorerClick();
    void btn_okClick();

    // The controls, named as their object names.
    QLabel* PICImage;
    QStatusBar* StatusBar1;
    QLineEdit *TitleOne, *TiTleTwo, *TiTleThree;
    QRadioButton *RowSingle, *RowDouble;
    QButtonGroup* RowGroup;
    QSpinBox *Y_Value, *Row_Value, *PLeft, *PRight, *Import_Value, *Export_Value, *Alpha;
    QCheckBox *ImportBox, *ExportBox, *Color_btn, *VideoShow, *ShowThree;
    QPushButton *Effect, *EndEffect, *Explorer, *btn_ok, *btn_Cancel;
    QFrame* Color_Shape;
    QListWidget *CharList, *SingWord, *FirstWord;
    QLabel *AChar, *FrameFileName, *LastString;
    QSpinBox *long_, *BeginFrame, *FirstGO, *StopFrame, *TimeFrame;
    QSpinBox *TBeginFrame, *TwoGo, *TStopFrame, *TTimeFrame;
    QPushButton *ReadText, *ReadWord, *ReadFrame, *CalcStopValue;
    QPushButton *SaveStyle, *LoadStyle, *ZalvoCreate, *WriteTiTle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void bind();
    template <typename Handler>
    void handle(Handler&& handler);

    caption_plugin::FontDialogPrompt prompt_;  // AAFontDialog1
    KaraokeEngineRenderer renderer_;
    KaraokeState state_;
    caption_plugin::HandlerGuard guard_;
    bool shown_ = false;
};

// The dialog as the exports see it.
using KaraokeCaptionDialog = caption_plugin::FormCaptionDialog<TCaptionForm>;

}  // namespace karaoke
