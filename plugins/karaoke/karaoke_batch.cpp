/*
 * Renders a series of numbered style files in turn, leaving a picture stream and a result record
 * for each finished item. WriteTiTleClick finds the series and counts through its numbers;
 * makeItem loads one style, runs the two rendering handlers and moves the saved stream to the
 * item's name. The items share one KaraokeState, so resetCaption runs before each of them. The
 * batch mark goes into the result last; a failed item or an empty series ends in dropResult
 * instead.
 */
#include "plugins/karaoke/karaoke_batch.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/handover_files.h"
#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_series.h"
#include "plugins/karaoke/karaoke_style.h"
#include "plugins/karaoke/karaoke_writer.h"

namespace karaoke {

namespace fs = std::filesystem;
namespace handover = common::handover;

namespace {

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

// The dialog hands nothing back.
void dropResult(KaraokeState& s) {
    s.result.produced = 0;
    s.captionReady = false;
    s.enables.ok = false;
}

void resetCaption(KaraokeState& s) {
    s.pictures.preview = s.pictures.frame;
    s.enables.endEffect = false;
    // With endEffect cleared above, an EffectClick that returns early leaves EndEffectClick
    // nothing to draw on.
    s.enables.ok = false;
    s.DoNil();
}

// Renders style file `style` as batch item n.  False when the item was not
// made (the user was told why, where the step that failed says so).
bool makeItem(KaraokeState& s, const fs::path& style, int n,
              const std::function<void(bool)>& busy) {
    if (!ReadTiTleStyle(s, style)) return false;
    s.EffectClick();
    s.EndEffectClick();
    // The two handlers return nothing, so captionReady is what tells whether both passes got
    // through.
    if (!s.captionReady) return false;
    s.longChange(s.controls.wipe);
    {
        struct Busy {
            const std::function<void(bool)>& busy;
            explicit Busy(const std::function<void(bool)>& b) : busy(b) {
                if (busy) busy(true);
            }
            // The destructor also runs on the early return below, so busy(true) is matched by
            // busy(false) when SavePIC fails.
            ~Busy() {
                if (busy) busy(false);
            }
        } hourglass(busy);
        if (!SavePIC(s)) return false;
    }
    std::error_code error;
    // The stream is moved under the item's number before the next item is saved; a failure here
    // has no message of its own, and the caller reports the item.
    fs::rename(handover::streamFile(), handover::batchStreamFile(n), error);
    if (error) return false;
    if (!handover::writeResultFile(handover::batchResultFile(n), s.result)) {
        ui().warning("", kCreateStyleFailedText);
        return false;
    }
    return true;
}

}  // namespace

BatchEnd WriteTiTleClick(KaraokeState& s, const std::function<void(bool)>& busy) {
    ui().information("", kBatchInfo);
    const auto chosen =
        ui().openFile({"请选择第一个卡拉OK参数文件", "卡拉OK参数文件(*.KCT)|*.KCT", "*.KCT", ""});
    if (!chosen) {
        dropResult(s);
        return BatchEnd::Close;
    }
    bool numbered = false;
    const StyleSeries series = styleSeriesOf(*chosen, &numbered);
    if (!numbered) {
        ui().warning("", kBadSeriesNameText);
        return BatchEnd::StayOpen;
    }

    resetCaption(s);
    // Reached after the name check, so cancelling or choosing an unsuitable name leaves the
    // earlier batch files alone.
    handover::removeBatchFiles();
    struct Quiet {
        KaraokeState& s;
        explicit Quiet(KaraokeState& state) : s(state) { s.skipFontDialog = true; }
        ~Quiet() { s.skipFontDialog = false; }
    } quiet(s);

    int items = 0;
    for (int n = 1; n <= kMaxBatchItems; ++n) {
        resetCaption(s);
        const fs::path style = series.file(n);
        std::error_code error;
        // The first missing number ends the series: with files 1, 2 and 4, items 1 and 2 are made.
        // Counting starts at 1 whichever file was chosen.
        if (!fs::exists(style, error)) break;
        if (!makeItem(s, style, n, busy)) {
            dropResult(s);
            ui().warning("", kBatchStoppedHead + std::to_string(n) + kBatchStoppedTail);
            return BatchEnd::StayOpen;
        }
        ++items;
    }
    if (items == 0) {
        dropResult(s);
        ui().warning("", kEmptySeriesText);
        return BatchEnd::StayOpen;
    }
    // The mark keeps the last item's text and path.
    s.result.produced = 1;
    s.result.startFrame = common::kBatchMarkerFrames;
    s.result.totalFrames = common::kBatchMarkerFrames;
    s.captionReady = true;
    return BatchEnd::Close;
}

}  // namespace karaoke
