/*
 * Carries the dialog's state to and from a style file. Saving raises totals that are too short,
 * packs fonts, caption and settings into one record, writes it and then notes the frame at which
 * the caption ends. Loading reads the whole record before it touches the state, then applies it in
 * an order that matters: the row mode before spacing and margins, and the characters before the
 * selection. After a load the caption has to be rendered again.
 */
#include "plugins/karaoke/karaoke_style.h"

#include <algorithm>

#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"
#include "plugins/shared/preview_fit.h"

namespace karaoke {

namespace {

constexpr const char* kStyleFilter = "卡拉OK参数文件(*.KCT)|*.KCT";
constexpr const char* kStyleExtension = "*.KCT";

// The range of font sizes the font dialog offers; a file's size is kept in
// it, since it sizes the glyph pictures.
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 1638;

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

bool rowsEmpty(const KaraokeState& s) {
    return s.titleOne.empty() && s.titleTwo.empty() && s.titleThree.empty();
}

// A row's total is never below its lead-in and wipe: a total set short by
// hand is raised before it is saved.
void raiseShortTotals(KaraokeState& s) {
    const LineLayout lines = s.lineLayout();
    const KaraokeControls& c = s.controls;
    // Begin 100, firstGo 110 and 40 wipe frames need 10 + 40 = 50, so a total of 30 is raised to
    // 50.
    const int head = c.firstGo - c.beginFrame + s.wipeFrames(lines.line1);
    if (c.timeFrame < head) s.TimeFrameChange(head);
    if (!s.rowTwoActive()) return;
    // c refers to the live controls, so a tail start that TimeFrameChange has just moved is
    // already in this sum.
    const int tail = c.twoGo - c.tBeginFrame + s.wipeFrames(lines.line2);
    if (c.tTimeFrame < tail) s.TTimeFrameChange(tail);
}

// The frame at which the saved caption ends becomes the last end.
void settleEnd(KaraokeState& s) {
    const KaraokeControls& c = s.controls;
    // The tail decides only when rows 1 and 2 both have text: a tail from 150 lasting 60 ends at
    // 210. Otherwise a head from 100 lasting 50 ends at 150.
    const int end = !s.titleOne.empty() && !s.titleTwo.empty() ? c.tBeginFrame + c.tTimeFrame
                                                               : c.beginFrame + c.timeFrame;
    s.lastEnd = end;
    s.lastString = "本次字幕在 " + std::to_string(end) + "帧 结束";
}

std::string statusWith(const KaraokeState& s, const char* what, const std::string& path) {
    return caption_plugin::frameStatusText(s.frameWidth(), s.frameHeight(), s.currentFrame()) +
           what + path;
}

// The totals are raised before styleOf copies them, and stay raised if the write fails. The status
// text and the last end change only after a successful write.
bool saveStyle(KaraokeState& s, const std::filesystem::path& path, bool withExtension) {
    raiseShortTotals(s);
    if (!writeStyleFile(path, styleOf(s, withExtension))) {
        ui().warning("", kCreateStyleFailedText);
        return false;
    }
    s.statusText = statusWith(s, "     当前卡拉OK参数已存为文件:", path.string());
    settleEnd(s);
    return true;
}

std::string carriedTextOf(const KaraokeCarriedTable& table) {
    std::string text;
    for (int k = 0; k < table.count; ++k) text += table.chars[k].text();
    return text;
}

}  // namespace

KaraokeStyle styleOf(const KaraokeState& s, bool withExtension) {
    KaraokeStyle style;
    KaraokeStyleFonts& f = style.fonts;
    const engine::TAAEffect& before = s.unsungEffect;
    const engine::TAAEffect& after = s.sungEffect;
    // Whether stroke and gradient are on, and the stroke width, are stored once, from the unsung
    // effect; applyStyle gives them to both effects. Colours and gradient styles are stored for
    // each.
    f.strokeOn = before.Path().Enabled() ? 1 : 0;
    f.strokeWidth = before.Path().Width();
    f.strokeColour = before.Path().GetColor();
    f.sungStrokeColour = after.Path().GetColor();
    f.gradientOn = before.Gradual().Enabled() ? 1 : 0;
    f.gradientStart = before.Gradual().StartColor();
    f.sungGradientStart = after.Gradual().StartColor();
    f.gradientEnd = before.Gradual().EndColor();
    f.sungGradientEnd = after.Gradual().EndColor();
    const std::string& face = s.unsungFont.logical.faceName;
    // A face name that fills or overruns the field gets its own limit, kStyleCutFaceBytes, instead
    // of the field's size less one.
    platform::text::setFixedField(
        f.faceName, kStyleFaceField, face,
        face.size() >= kStyleFaceField ? kStyleCutFaceBytes : kStyleFaceField - 1);
    f.pointSize = s.unsungFont.sizePoints();
    f.textColour = s.unsungFont.color;
    f.sungTextColour = s.sungFont.color;

    const KaraokeControls& c = s.controls;
    KaraokeCaptionBlock& b = style.caption;
    // Only the count and the characters survive from this copy. The other fields are set again
    // below from the controls, so the file holds the values the dialog shows.
    b = s.block;
    b.beginFrame = c.beginFrame;
    b.timeFrame = c.timeFrame;
    b.tBeginFrame = c.tBeginFrame;
    b.tTimeFrame = c.tTimeFrame;
    b.firstGo = c.firstGo;
    b.twoGo = c.twoGo;
    b.y = c.y;
    const bool two = s.doubleLine();
    b.rowMode = two ? 2 : 1;
    b.rowSpacing = two ? c.rowSpacing : 0;
    b.leftMargin = two ? c.leftMargin : 0;
    b.rightMargin = two ? c.rightMargin : 0;

    KaraokeStyleSettings& set = style.settings;
    set.stopFrame = c.stopFrame;
    set.tStopFrame = c.tStopFrame;
    // -1 stands for no fade, which keeps a fade of 0 frames distinct from a box that is not
    // ticked.
    set.fadeIn = c.importBox ? c.importValue : -1;
    set.fadeOut = c.exportBox ? c.exportValue : -1;
    set.gradientStyle = before.Gradual().Style();
    set.sungGradientStyle = after.Gradual().Style();

    style.hasFlag = withExtension;
    style.carriedFlag = s.carriedFlag ? 1 : 0;
    // The table is copied in either case; this flag decides whether applyStyle uses it or starts
    // with an empty one.
    style.hasCarriedLine = withExtension && !s.carriedText.empty();
    style.carried = s.carriedTable;
    return style;
}

// Pictures made for the former caption no longer match, so the preview goes back to the bare frame
// and both OK and the sung pass are switched off.
void applyStyle(KaraokeState& s, const KaraokeStyle& style, const std::string& shownPath) {
    s.pictures.preview = s.pictures.frame;
    s.enables.endEffect = false;
    s.enables.ok = false;
    s.captionReady = false;
    s.DoNil();
    // Loading a style changes the row mode without a message; the mark ends
    // however this function is left.
    struct Loading {
        KaraokeState& s;
        explicit Loading(KaraokeState& state) : s(state) { s.styleLoading = true; }
        ~Loading() { s.styleLoading = false; }
    } loading(s);

    s.carriedFlag = style.carriedFlag != 0;
    s.carriedTable = style.hasCarriedLine ? style.carried : KaraokeCarriedTable{};
    // The text is derived from the slots, so it agrees with the table just loaded.
    s.carriedText = carriedTextOf(s.carriedTable);

    const KaraokeStyleFonts& f = style.fonts;
    engine::TAAEffect& before = s.unsungEffect;
    engine::TAAEffect& after = s.sungEffect;
    before.Path().SetEnabled(f.strokeOn != 0);
    before.Path().SetWidth(f.strokeWidth);
    before.Path().SetColor(f.strokeColour);
    after.Path().SetColor(f.sungStrokeColour);
    // Copied from the unsung stroke, which must therefore be set first.
    after.Path().SetEnabled(before.Path().Enabled());
    after.Path().SetWidth(before.Path().Width());
    before.Gradual().SetEnabled(f.gradientOn != 0);
    after.Gradual().SetEnabled(f.gradientOn != 0);
    before.Gradual().SetStartColor(f.gradientStart);
    before.Gradual().SetEndColor(f.gradientEnd);
    after.Gradual().SetStartColor(f.sungGradientStart);
    after.Gradual().SetEndColor(f.sungGradientEnd);
    const std::string face = platform::text::fixedField(f.faceName, kStyleFaceField);
    const int points = std::clamp(std::int32_t{f.pointSize}, kMinPoints, kMaxPoints);
    // One stored face and size serve both fonts; only the colour is kept for each.
    for (platform::gdi::Font* font : {&s.unsungFont, &s.sungFont}) {
        font->logical.faceName = face;
        font->setSizePoints(points);
    }
    s.unsungFont.color = f.textColour;
    s.sungFont.color = f.sungTextColour;

    KaraokeControls& c = s.controls;
    const KaraokeStyleSettings& set = style.settings;
    // Cleared first, so that a file without a fade does not inherit the one set for the former
    // caption.
    c.importBox = c.exportBox = false;
    c.importValue = c.exportValue = 0;
    if (set.fadeIn != -1) {
        c.importBox = true;
        s.Import_ValueChange(set.fadeIn);
    }
    if (set.fadeOut != -1) {
        c.exportBox = true;
        s.Export_ValueChange(set.fadeOut);
    }
    c.stopFrame = std::max(0, set.stopFrame);
    c.tStopFrame = std::max(0, set.tStopFrame);

    const KaraokeCaptionBlock& b = style.caption;
    if (b.rowMode == 1) {
        s.RowGroupClick(0);
    } else {
        // A row mode other than 1 counts as double line. It has to be chosen before the three
        // calls below, which put 0 in the block unless doubleLine() holds.
        s.RowGroupClick(1);
        s.Row_ValueChange(b.rowSpacing);
        s.PLeftChange(b.leftMargin);
        s.PRightChange(b.rightMargin);
    }

    // The characters, and the rows they name.
    std::copy(std::begin(b.chars), std::end(b.chars), std::begin(s.block.chars));
    // The loop below indexes the table by this count, so it is held to the 150 slots there are.
    s.block.count = std::clamp(std::int32_t{b.count}, 0, kCaptionSlots);
    s.titleOne.clear();
    s.titleTwo.clear();
    s.titleThree.clear();
    std::string* const rows[] = {&s.titleOne, &s.titleTwo, &s.titleThree};
    for (int k = 1; k <= s.count(); ++k) {
        KaraokeCharSlot& slot = s.slot(k);
        slot.wipeFrames = std::max(0, std::int32_t{slot.wipeFrames});
        // The row texts are rebuilt from the slots: A and B in row 1 and C in row 2 give AB and C.
        // A slot with another row number adds no text but still counts.
        if (slot.row >= 1 && slot.row <= 3) *rows[slot.row - 1] += slot.text();
    }
    s.rebuildCharList();

    // Timing goes straight into controls and block. TimeFrameChange could move the tail's start
    // and raise twoGo, replacing the values from the file.
    c.beginFrame = s.block.beginFrame = std::max(0, std::int32_t{b.beginFrame});
    c.firstGo = s.block.firstGo = b.firstGo;
    c.timeFrame = s.block.timeFrame = std::max(0, std::int32_t{b.timeFrame});
    c.tBeginFrame = s.block.tBeginFrame = b.tBeginFrame;
    c.twoGo = s.block.twoGo = b.twoGo;
    c.tTimeFrame = s.block.tTimeFrame = std::max(0, std::int32_t{b.tTimeFrame});
    s.Y_ValueChange(b.y);
    // rebuildCharList left nothing selected, so the choice is made here, once the slots are
    // filled.
    s.selectFirstCharacter();

    // A style outside the six leaves the effect's own.
    const auto applyGradient = [](engine::TAAEffect& effect, std::int32_t value) {
        // The range test relies on the six style constants being consecutive, with these two at
        // the ends.
        if (value >= engine::gsLeftToRight && value <= engine::gsCenterToTB)
            effect.Gradual().SetStyle(value);
    };
    applyGradient(before, set.gradientStyle);
    applyGradient(after, set.sungGradientStyle);

    s.statusText = statusWith(s, "     当前卡拉OK参数文件:", shownPath);
}

void SaveStyleClick(KaraokeState& s) {
    if (rowsEmpty(s)) return;
    const auto path =
        ui().saveFile({"存储卡拉OK参数文件（当前字幕的参数）", kStyleFilter, kStyleExtension, ""});
    if (!path) {
        // Cancelling still records the end of the current caption, from totals that have not been
        // raised.
        settleEnd(s);
        return;
    }
    saveStyle(s, *path, false);
}

// Saves without asking for a path, and includes the carried flag and line. False means either that
// there is no text, without a message, or that the write failed, after a warning.
bool ZalvoSaveStyle(KaraokeState& s, const std::filesystem::path& path) {
    if (rowsEmpty(s)) return false;
    return saveStyle(s, path, true);
}

void LoadStyleClick(KaraokeState& s) {
    const auto path =
        ui().openFile({"打开卡拉OK参数文件（当前字幕的参数）", kStyleFilter, kStyleExtension, ""});
    if (!path) return;
    ReadTiTleStyle(s, *path);
}

bool ReadTiTleStyle(KaraokeState& s, const std::filesystem::path& path) {
    // Read into a local record, so a file that cannot be opened or is too short brings a warning
    // and leaves the state as it was.
    KaraokeStyle style;
    switch (readStyleFile(path, style)) {
        case StyleFileError::None:
            applyStyle(s, style, path.string());
            return true;
        case StyleFileError::Unopenable:
            ui().warning("", kOpenStyleFailedText);
            return false;
        case StyleFileError::TooShort:
            ui().warning("", kShortStyleFileText);
            return false;
    }
    return false;
}

}  // namespace karaoke
