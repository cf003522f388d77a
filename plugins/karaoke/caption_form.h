#pragma once

// TCaptionForm "卡拉OK字幕", the karaoke plug-in's modal dialog: a thin view
// over KaraokeState.  Every control forwards its event to the state's
// handler of the same name and then shows the state again; programmatic
// updates fire no handler.

#include "plugins/karaoke/karaoke_renderer.h"
#include "plugins/karaoke/karaoke_state.h"
#include "plugins/shared/caption_form.h"
#include "plugins/shared/font_prompt.h"
#include "plugins/shared/form_dialog.h"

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

// The font-effect dialog AAFontDialog1 asks for the fonts and effects.
class TCaptionForm
    : public caption_plugin::CaptionForm<KaraokeState, caption_plugin::FontDialogPrompt,
                                         KaraokeEngineRenderer> {
public:
    explicit TCaptionForm(QWidget* parent = nullptr);

    void refresh() override;

    // The controls, named as their object names.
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

private:
    void build();
    void bind();
};

// The dialog as the exports see it.
using KaraokeCaptionDialog = caption_plugin::FormCaptionDialog<TCaptionForm>;

}  // namespace karaoke
