#pragma once

// The karaoke dialog's state and rules, without a widget: the values its
// controls show, the lyric and prefix lists, the character table and its
// timing, the pictures of the caption and the flags that tie them together.
// TCaptionForm is a thin view: each user action calls the handler of the
// same name here and then shows the state again.  UI thread only.
//
// Handlers change only the state; they never run one another through
// change events.  Where a handler's effect includes another's (choosing a
// line recomputes the totals, for instance) it calls it explicitly, and
// values set on the way fire nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/kernels/types.h"
#include "common/plugin_records.h"
#include "editor/document/karaoke_frame_file.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"
#include "plugins/engine/effect.h"
#include "plugins/karaoke/karaoke_slots.h"
#include "plugins/shared/font_prompt.h"

namespace karaoke {

using platform::gdi::Bitmap;
using platform::gdi::Color;

// The values of the dialog's spin edits, check boxes and radio group, as
// the user sees them.
struct KaraokeControls {
    int y = 230;             // Y_Value: top of the caption on the frame
    int rowSpacing = 4;      // Row_Value: gap between the two lines
    int leftMargin = 30;     // PLeft, double line
    int rightMargin = 30;    // PRight, double line
    bool importBox = false;  // fade in over importValue frames
    int importValue = 5;
    bool exportBox = false;  // fade out over exportValue frames
    int exportValue = 5;
    int alpha = 100;  // opacity in percent; rendering clamps it to 0..100
    int beginFrame = 0;
    int firstGo = 0;
    int stopFrame = 0;
    int timeFrame = 0;
    int tBeginFrame = 0;
    int twoGo = 0;
    int tStopFrame = 0;
    int tTimeFrame = 0;
    int wipe = 0;            // `long`: wipe frames of the selected character
    int rowGroup = 0;        // 0 single line, 1 double line
    bool videoShow = false;  // "分段，不显示": no row 2 (nor row 3)
    bool showThree = false;  // "分段，不需切换": no row 3
    bool colorBtn = false;   // use the forced key colour
    Color colorShape = 0;    // the forced key colour
};

// Which of the controls that change their enabled state are enabled
// (CalcStopValue and ZalvoCreate: KaraokeState::frameFileLoaded).
struct KaraokeEnables {
    bool ok = false;         // btn_ok
    bool endEffect = false;  // EndEffect
};

// A rendered character's size, as the writer reads it.
struct GlyphSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The work pictures.  Line pictures and masks share one size; the third
// and carried lines are as wide and one line high.
struct KaraokePictures {
    Bitmap frame;          // FrameImage: the editor's frame
    Bitmap preview;        // PICImage's picture
    Bitmap glyph;          // GlyphImage: one character
    Bitmap glyphMask;      // GlyphMask
    Bitmap unsung;         // UnsungImage: the caption before the wipe
    Bitmap lineMask;       // LineMask: its coverage
    Bitmap sung;           // SungImage: after the wipe
    Bitmap thirdLine;      // ThirdLineImage: line 3 before the wipe
    Bitmap thirdLineMask;  // ThirdLineMask
    Bitmap carried;        // CarriedImage: the carried line
    Bitmap carriedMask;    // CarriedMask
};

// Character numbers (1-based slots) of the lines of the current caption.
// A line with first > last is empty.
struct LineRange {
    int first = 1;
    int last = 0;
    int count() const { return last >= first ? last - first + 1 : 0; }
};
struct LineLayout {
    LineRange line1, line2, line3;
};

class KaraokeState;

// Draws the characters into the line pictures (the engine's work).
class KaraokeRenderer {
public:
    virtual ~KaraokeRenderer() = default;
    // The unsung pass: UnsungImage, LineMask and the line-3 pictures, and
    // the glyph size table.  False after telling the user why nothing was
    // drawn (the caption does not fit).
    virtual bool drawUnsung(KaraokeState& state) = 0;
    // The sung pass: SungImage and the carried-line pictures.
    virtual bool drawSung(KaraokeState& state) = 0;
};

class KaraokeState {
public:
    // The prompt and the renderer outlive the state.
    KaraokeState(caption_plugin::FontEffectPrompt& prompt, KaraokeRenderer& renderer);
    KaraokeState(const KaraokeState&) = delete;
    KaraokeState& operator=(const KaraokeState&) = delete;

    // ---- the form (caption form and its state) ----
    void FormCreate();
    // The editor's frame into FrameImage and the preview, the status text.
    void FormShow();
    void FormClose();

    void Y_ValueChange(int value);
    void Row_ValueChange(int value);
    void PLeftChange(int value);
    void PRightChange(int value);
    void BeginFrameChange(int value);
    void TimeFrameChange(int value);
    // Clicks on ImportBox / ExportBox and changes of Alpha.
    void ImportBoxClick(bool checked);
    void ExportBoxClick(bool checked);
    void AlphaChange(int value);
    void Color_btnClick(bool checked);
    void CharListClick(int index);
    // OK: writes the stream when a caption is ready.  The caller closes the
    // dialog in every case.
    void btn_okClick();
    // The full-size preview picked a colour.
    void PickKeyColour(Color colour);

    // ---- rendering ----
    void EffectClick();
    void EndEffectClick();

    // ---- lyrics and timing ----
    void ReadTextClick();
    void ReadWordClick();
    // Reads a frame-parameter file: its lines become the lyric list.
    void ReadFrameClick();
    void SingWordClick(int index);
    void VideoShowClick(bool checked);
    void ShowThreeClick(bool checked);
    void FirstWordClick(int index);
    void RowGroupClick(int index);
    void longChange(int value);
    void FirstGOChange(int value);
    void StopFrameChange(int value);
    void TBeginFrameChange(int value);
    void TwoGoChange(int value);
    void TStopFrameChange(int value);
    void TTimeFrameChange(int value);
    void Import_ValueChange(int value);
    void Export_ValueChange(int value);
    // Stop frames from the gaps to what follows each row.
    void CalcStopValueClick();
    // Wipe frames and start frames of the chosen rows from the frame file.
    void Calc();

    // Splits `gbk` into the character table from `firstSlot` as `row`;
    // the new count, or 0 (nothing changed) for an empty text.
    int Getsize(const std::string& gbk, int firstSlot, std::uint8_t row);
    // The same into the carried-line table.
    int FGetsize(const std::string& gbk, int firstSlot, std::uint8_t row);
    // The quiet reset: timing controls and the character table to 0.
    void DoNil();
    // Recomputes the totals from the character table (the work of
    // longChange without a new wipe value).
    void recomputeTotals();
    // The character list and the row-3 count from the character table,
    // nothing selected.
    void rebuildCharList();
    // The first character selected, with its wipe frames; nothing without
    // characters.
    void selectFirstCharacter();
    // No carried line.
    void clearCarriedLine();

    // Lines of the current caption: line 1 ends at the first character not
    // in row 1 (all characters when row 2 is empty); line 2 runs while rows
    // are 2 (to the end when row 3 is empty; the single next character when
    // row 3 is not empty but no row-2 character follows); line 3 is the rest.
    LineLayout lineLayout() const;
    bool doubleLine() const { return controls.rowGroup == 1; }
    // Double line with a row 2: the tail's timing counts.
    bool rowTwoActive() const { return doubleLine() && !titleTwo.empty(); }
    // The wipe frames of a line's characters (a negative count counts 0).
    int wipeFrames(LineRange line) const;
    int count() const { return block.count; }
    KaraokeCharSlot& slot(int n) { return block.chars[n - 1]; }
    const KaraokeCharSlot& slot(int n) const { return block.chars[n - 1]; }
    // The frame's size and the host's current frame (low 32 bits).
    int frameWidth() const { return pictures.frame.width(); }
    int frameHeight() const { return pictures.frame.height(); }
    std::int32_t currentFrame() const { return static_cast<std::int32_t>(params.currentFrame); }
    // The three rows joined: the caption's text.
    std::string captionText() const { return titleOne + titleTwo + titleThree; }

    // ---- state ----
    KaraokeControls controls;
    KaraokeEnables enables;

    std::string titleOne, titleTwo, titleThree;  // rows 1..3, GBK
    std::vector<std::string> singWord;           // lyric lines, GBK
    int singWordIndex = -1;
    std::vector<std::string> firstWord;  // prefixes, GBK
    int firstWordIndex = -1;
    std::vector<std::string> charList;  // one item per character slot, GBK
    int charListIndex = -1;
    std::string aChar;          // the selected character, GBK
    std::string lastString;     // UTF-8
    std::string frameFileName;  // UTF-8 label
    std::string statusText;     // UTF-8

    common::PicCaptionParams params{};
    common::PicCaptionResult result{};

    KaraokePictures pictures;
    std::array<GlyphSize, kCaptionSlots + 1> glyphSizes{};  // index = character number
    platform::gdi::Font unsungFont, sungFont;
    engine::TAAEffect unsungEffect, sungEffect;
    Color unsungKey = 0, sungKey = 0;

    KaraokeCaptionBlock block{};
    bool carriedFlag = false;
    std::string carriedText;  // GBK
    KaraokeCarriedTable carriedTable{};
    int row3Count = 0;

    bool captionReady = false;    // CaptionReady
    bool skipFontDialog = false;  // SkipFontDialog: render without the font dialog
    bool autoMode = false;        // automatic generation runs
    bool styleLoading = false;    // a style file is being applied
    bool timeFrameMovesTail = true;

    // A frame file is read and the lyrics are its lines: CalcStopValue and
    // ZalvoCreate are enabled.
    bool frameFileLoaded = false;
    std::unique_ptr<timing::KaraokeFrameTable> frames;  // the file's table, once read
    std::int32_t nextStart = 0;
    std::int32_t lastEnd = 0;

private:
    void disableOk() { enables.ok = false; }
    void clearCaptionReady();
    void resetPreview();
    void storeTailStart();
    bool marginsLeaveRoom() const;

    caption_plugin::FontEffectPrompt& prompt_;
    KaraokeRenderer& renderer_;
};

// Where the caption pictures go on the frame: centred for one line, at the
// left margin for two; at Y_Value.
common::kernels::Point captionOrigin(const KaraokeState& state);

}  // namespace karaoke
