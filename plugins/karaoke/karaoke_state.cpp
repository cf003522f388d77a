/*
 * Takes the dialog's edits into the controls and mirrors caption values into the block that style
 * files store. Edits of place, timing or fade switch OK off, and a new spacing or margin switches
 * the sung pass off as well. The lines are worked out from the slots' row numbers on each call, so
 * there are no stored ranges to keep in step.
 */
#include "plugins/karaoke/karaoke_state.h"

#include <algorithm>

#include "plugins/karaoke/karaoke_writer.h"
#include "plugins/shared/host_frame.h"
#include "plugins/shared/preview_fit.h"

namespace karaoke {

KaraokeState::KaraokeState(caption_plugin::FontEffectPrompt& prompt, KaraokeRenderer& renderer)
    : prompt_(prompt), renderer_(renderer) {
    FormCreate();
}

// ---- form ---------------------------------------------------------------------

void KaraokeState::FormCreate() {
    // The controls, texts and character table are not touched here; they keep the values they had.
    pictures = KaraokePictures{};
    pictures.glyphMask.reset(0, 0, platform::gdi::PixelFormat::Gray8);
    pictures.lineMask.reset(0, 0, platform::gdi::PixelFormat::Gray8);
    pictures.thirdLineMask.reset(0, 0, platform::gdi::PixelFormat::Gray8);
    pictures.carriedMask.reset(0, 0, platform::gdi::PixelFormat::Gray8);
    enables.ok = false;
    enables.endEffect = false;
    captionReady = false;
    skipFontDialog = false;
    timeFrameMovesTail = true;
    autoMode = false;
    styleLoading = false;
    lastEnd = 0;
    unsungEffect.Assign(engine::TAAEffect());
    sungEffect.Assign(engine::TAAEffect());
    unsungFont = caption_plugin::captionFont(22, platform::gdi::rgb(255, 0, 0));
    sungFont = caption_plugin::captionFont(22, platform::gdi::rgb(0, 0, 255));
    aChar.clear();
    lastString.clear();
}

void KaraokeState::FormShow() {
    // The copy comes first, since the preview and the size in the status text are both taken from
    // it.
    caption_plugin::copyHostFrame(params, pictures.frame);
    pictures.preview = pictures.frame;
    statusText = caption_plugin::frameStatusText(frameWidth(), frameHeight(), currentFrame());
}

void KaraokeState::FormClose() { pictures = KaraokePictures{}; }

// Goes further than disableOk: btn_okClick tests captionReady, not the button's state.
void KaraokeState::clearCaptionReady() {
    captionReady = false;
    disableOk();
}

void KaraokeState::resetPreview() { pictures.preview = pictures.frame; }

void KaraokeState::Y_ValueChange(int value) {
    disableOk();
    controls.y = std::max(0, value);
    block.y = controls.y;
}

// A new line spacing or margin changes the line pictures' size, so the sung
// pass must follow a new unsung one.
void KaraokeState::Row_ValueChange(int value) {
    disableOk();
    enables.endEffect = false;
    // A negative spacing becomes 10, while 0 is kept. For a single line the control still holds
    // the value and only the block gets 0.
    controls.rowSpacing = value < 0 ? 10 : value;
    block.rowSpacing = doubleLine() ? controls.rowSpacing : 0;
}

void KaraokeState::PLeftChange(int value) {
    disableOk();
    enables.endEffect = false;
    controls.leftMargin = std::max(0, value);
    block.leftMargin = doubleLine() ? controls.leftMargin : 0;
}

void KaraokeState::PRightChange(int value) {
    disableOk();
    enables.endEffect = false;
    controls.rightMargin = std::max(0, value);
    block.rightMargin = doubleLine() ? controls.rightMargin : 0;
}

void KaraokeState::BeginFrameChange(int value) {
    disableOk();
    controls.beginFrame = std::max(0, value);
    block.beginFrame = controls.beginFrame;
}

// Puts the tail right after the head and raises twoGo to it, never lowering it: begin 100 and time
// 50 give 150, so a twoGo of 120 becomes 150 and one of 180 stays.
void KaraokeState::storeTailStart() {
    controls.tBeginFrame = controls.beginFrame + controls.timeFrame;
    controls.twoGo = std::max(controls.twoGo, controls.tBeginFrame);
    block.tBeginFrame = controls.tBeginFrame;
    block.twoGo = controls.twoGo;
}

void KaraokeState::TimeFrameChange(int value) {
    disableOk();
    controls.timeFrame = std::max(0, value);
    block.timeFrame = controls.timeFrame;
    if (rowTwoActive() && timeFrameMovesTail) storeTailStart();
}

void KaraokeState::ImportBoxClick(bool checked) {
    disableOk();
    controls.importBox = checked;
}

void KaraokeState::ExportBoxClick(bool checked) {
    disableOk();
    controls.exportBox = checked;
}

void KaraokeState::AlphaChange(int value) {
    disableOk();
    controls.alpha = value;
}

void KaraokeState::Color_btnClick(bool checked) { controls.colorBtn = checked; }

void KaraokeState::PickKeyColour(Color colour) { controls.colorShape = colour; }

void KaraokeState::CharListClick(int index) {
    disableOk();
    const int items = static_cast<int>(charList.size());
    if (items == 0 || index < 0 || index >= items) return;
    // Row 3 only replaces row 1; its characters take their timing from the
    // next caption and are never edited here.
    const int lastSelectable = items - row3Count - 1;
    if (lastSelectable < 0) return;
    // With 10 items, 3 of them in row 3, a click on index 8 selects index 6, which is slot 7.
    index = std::min(index, lastSelectable);
    charListIndex = index;
    aChar = charList[static_cast<std::size_t>(index)];
    longChange(slot(index + 1).wipeFrames);
}

void KaraokeState::btn_okClick() {
    if (!captionReady) return;
    // Stores the wipe value on show and refreshes the totals before the state is handed to the
    // writer.
    longChange(controls.wipe);
    SavePIC(*this);
}

// ---- lines ----------------------------------------------------------------------

LineLayout KaraokeState::lineLayout() const {
    // The ranges follow one another from slot 1 to n. With text in all three rows, rows 1 1 1 2 2
    // 3 give 1 to 3, 4 to 5 and 6 to 6.
    LineLayout layout;
    const int n = count();
    int k = 1;
    if (titleTwo.empty()) {
        k = n + 1;
    } else {
        while (k <= n && slot(k).row == 1) ++k;
    }
    layout.line1 = {1, k - 1};
    const int first2 = k;
    if (titleThree.empty()) {
        k = n + 1;
    } else if (k <= n && slot(k).row != 2) {
        k = k + 1;
    } else {
        while (k <= n && slot(k).row == 2) ++k;
    }
    layout.line2 = {first2, std::min(k, n + 1) - 1};
    layout.line3 = {layout.line2.last + 1, n};
    return layout;
}

}  // namespace karaoke
