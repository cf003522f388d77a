#include "plugins/karaoke/karaoke_autogen.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_series.h"
#include "plugins/karaoke/karaoke_style.h"

namespace karaoke {

namespace {

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

// Every used record has a line, a start and an end, and ends after it starts.
bool framesComplete(const timing::KaraokeFrameTable& table) {
    const std::int32_t used = std::clamp(table.count, 0, timing::kKaraokeSlots);
    for (std::int32_t n = 1; n <= used; ++n) {
        const timing::KaraokeFrameRecord& r = table.slot(n);
        if (r.line <= 0 || r.startFrame <= 0 || r.endFrame <= 0 || r.endFrame < r.startFrame)
            return false;
    }
    return true;
}

// Selecting each character in turn settles the totals on every row.
void selectEveryCharacter(KaraokeState& s) {
    for (int k = 0; k < static_cast<int>(s.charList.size()); ++k) s.CharListClick(k);
}

void fadeIn(KaraokeState& s) {
    s.Import_ValueChange(kAutoFadeFrames);
    s.ImportBoxClick(true);
}

void fadeOut(KaraokeState& s) {
    s.Export_ValueChange(kAutoFadeFrames);
    s.ExportBoxClick(true);
}

// Frames from the end of a row (start + total) to `next`.
long long gapAfter(long long start, long long total, long long next) {
    return next - start - total;
}

// The files of the series after the last one written belong to an earlier,
// longer generation: the batch would render them after this song's
// captions.  They go, up to the first gap, as the batch reads them.
void removeStaleContinuation(const StyleSeries& series, int from) {
    for (int n = from;; ++n) {
        std::error_code error;
        if (!std::filesystem::remove(series.file(n), error)) return;
    }
}

int lastLyricLine(const KaraokeState& s) {
    int last = static_cast<int>(s.singWord.size()) - 1;
    while (last >= 0 && s.singWord[static_cast<std::size_t>(last)].empty()) --last;
    return last;
}

}  // namespace

int ZalvoCreateClick(KaraokeState& s) {
    ui().information("", kAutoParametersInfo);
    if (!s.doubleLine()) {
        ui().warning("", kDoubleRowOnlyText);
        return 0;
    }
    if (!s.frameFileLoaded || !s.frames) return 0;
    if (!framesComplete(*s.frames)) {
        ui().warning("", kIncompleteFramesText);
        return 0;
    }
    const auto chosen = ui().saveFile(
        {"存储卡拉OK参数文件（当前字幕的参数）", "卡拉OK参数文件(*.KCT)|*.KCT", "*.KCT", ""});
    if (!chosen) return 0;
    const StyleSeries series = styleSeriesOf(*chosen);

    struct Automatic {
        KaraokeState& s;
        explicit Automatic(KaraokeState& state) : s(state) { s.autoMode = true; }
        ~Automatic() {
            s.carriedFlag = false;
            s.autoMode = false;
        }
    } automatic(s);

    KaraokeControls& c = s.controls;
    const int lines = static_cast<int>(s.singWord.size());
    const int lastLine = lastLyricLine(s);
    int index = 0;
    int file = 1;
    bool hadRow2 = false, hadRow3 = false;
    s.lastEnd = 0;
    s.clearCarriedLine();

    while (index < lines) {
        // An empty lyric item starts no caption of its own.
        while (index < lines && s.singWord[static_cast<std::size_t>(index)].empty()) ++index;
        if (index >= lines) break;
        c.importBox = c.exportBox = c.videoShow = c.showThree = false;
        s.SingWordClick(index);

        // A long pause after row 1, or after row 2, ends the caption there.
        if (c.twoGo > 0 && gapAfter(c.beginFrame, c.timeFrame, c.twoGo) >= kSegmentGapFrames)
            s.VideoShowClick(true);
        else if (s.nextStart > 0 &&
                 gapAfter(c.tBeginFrame, c.tTimeFrame, s.nextStart) >= kSegmentGapFrames)
            s.ShowThreeClick(true);

        // The previous row 2 stays on screen only under a row 2 of this caption.
        if (s.titleTwo.empty()) s.carriedText.clear();
        s.carriedTable = KaraokeCarriedTable{};
        if (!s.carriedText.empty()) s.FGetsize(s.carriedText, 1, 4);

        if (file == 1 || !hadRow2 || !hadRow3 || s.lastEnd == 0) {
            const long long gap = gapAfter(s.lastEnd, 0, c.beginFrame);
            if (gap > 0) {
                const int leadIn = static_cast<int>(std::min<long long>(gap / 2, kMaxLeadInFrames));
                if (leadIn > kFadeThresholdFrames) fadeIn(s);
                s.BeginFrameChange(c.beginFrame - leadIn);
            }
            selectEveryCharacter(s);
        }
        // Row 1 was the previous caption's row 3 and is on screen already.
        if (hadRow3 && s.lastEnd > 0) s.BeginFrameChange(s.lastEnd);
        selectEveryCharacter(s);
        s.CalcStopValueClick();

        if (!s.titleTwo.empty()) {
            const int stop = c.tStopFrame;
            s.TStopFrameChange(std::min(stop, kMaxStopFrames));
            if (stop > kFadeThresholdFrames && s.titleThree.empty()) fadeOut(s);
        } else {
            const int stop = c.stopFrame;
            s.StopFrameChange(std::min(stop, kMaxStopFrames));
            if (stop > kFadeThresholdFrames) fadeOut(s);
        }
        selectEveryCharacter(s);

        const int step = s.titleTwo.empty() ? 1 : 2;
        if (index + step > lastLine) {
            fadeOut(s);
            if (!s.titleTwo.empty())
                s.TStopFrameChange(kMaxStopFrames);
            else
                s.StopFrameChange(kMaxStopFrames);
            selectEveryCharacter(s);
        }

        s.carriedFlag = true;
        if (!ZalvoSaveStyle(s, series.file(file))) break;
        ++file;

        const bool row2 = !s.titleTwo.empty(), row3 = !s.titleThree.empty();
        s.carriedText = row2 && row3 ? s.titleTwo : std::string();
        index += step;
        hadRow2 = row2;
        hadRow3 = row3;
    }
    removeStaleContinuation(series, file);
    return file - 1;
}

}  // namespace karaoke
