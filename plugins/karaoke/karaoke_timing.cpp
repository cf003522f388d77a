// The character table and the timing arithmetic of the karaoke dialog.

#include <algorithm>
#include <span>

#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

int KaraokeState::wipeFrames(LineRange line) const {
    int sum = 0;
    // A negative wipe counts as 0, so it cannot shorten the line.
    for (int k = line.first; k <= line.last; ++k) sum += std::max(0, slot(k).wipeFrames);
    return sum;
}

int KaraokeState::Getsize(const std::string& gbk, int firstSlot, std::uint8_t row) {
    const int n = splitIntoSlots(gbk, block.chars, firstSlot, row);
    // When the split yields no slots, the previous count stays in force.
    if (n > 0) block.count = n;
    return n;
}

int KaraokeState::FGetsize(const std::string& gbk, int firstSlot, std::uint8_t row) {
    const int n = splitIntoSlots(gbk, carriedTable.chars, firstSlot, row);
    if (n > 0) carriedTable.count = n;
    return n;
}

// Clears the timing controls, the block's timing and count, and the slots together, so no old wipe
// value outlives its character. Fades, layout and the carried table are not touched.
void KaraokeState::DoNil() {
    controls.beginFrame = controls.firstGo = controls.timeFrame = controls.stopFrame = 0;
    controls.tBeginFrame = controls.twoGo = controls.tStopFrame = controls.tTimeFrame = 0;
    controls.wipe = 0;
    block.count = 0;
    block.beginFrame = block.timeFrame = block.tBeginFrame = block.tTimeFrame = 0;
    block.firstGo = block.twoGo = 0;
    std::fill(std::begin(block.chars), std::end(block.chars), KaraokeCharSlot{});
}

// The totals, in the order the dialog has always settled them: the wipe
// start never before the caption, the head's total, the tail starting where
// the head ends, the tail's total.
void KaraokeState::recomputeTotals() {
    KaraokeControls& c = controls;
    if (c.firstGo < c.beginFrame) c.firstGo = c.beginFrame;
    block.firstGo = c.firstGo;
    block.beginFrame = c.beginFrame;
    if (rowTwoActive()) storeTailStart();

    const LineLayout lines = lineLayout();
    c.stopFrame = std::max(0, c.stopFrame);
    // The total is lead-in, wipes and stay: with begin 100, first go 110, wipes of 40 and stop 5
    // it is 10 + 40 + 5 = 55.
    c.timeFrame = std::max(0, c.firstGo - c.beginFrame + wipeFrames(lines.line1) + c.stopFrame);
    block.timeFrame = c.timeFrame;
    // The head's total has just changed, so the tail start is stored again before the tail's own
    // total is worked out from it.
    if (rowTwoActive() && timeFrameMovesTail) storeTailStart();

    if (rowTwoActive()) {
        c.tStopFrame = std::max(0, c.tStopFrame);
        c.tTimeFrame =
            std::max(0, c.twoGo - c.tBeginFrame + wipeFrames(lines.line2) + c.tStopFrame);
        block.tTimeFrame = c.tTimeFrame;
    }
}

void KaraokeState::longChange(int value) {
    disableOk();
    controls.wipe = value;
    // Without a selected character the value stays in the control alone, and the totals are not
    // recomputed.
    if (charListIndex < 0 || charListIndex >= count()) return;
    controls.wipe = std::max(0, value);
    slot(charListIndex + 1).wipeFrames = controls.wipe;
    recomputeTotals();
}

void KaraokeState::FirstGOChange(int value) {
    disableOk();
    controls.firstGo = value;
    block.firstGo = value;
}

void KaraokeState::StopFrameChange(int value) {
    disableOk();
    controls.stopFrame = std::max(0, value);
    // Goes through longChange to reach recomputeTotals; on the way the wipe control's value is
    // written to the selected character again.
    longChange(controls.wipe);
}

void KaraokeState::TBeginFrameChange(int value) {
    disableOk();
    controls.tBeginFrame = value;
    if (!rowTwoActive()) return;
    // Row 2 may not begin before row 1 ends: with begin 100 and a total of 55, an entered 120
    // becomes 155.
    controls.tBeginFrame = std::max(value, controls.beginFrame + controls.timeFrame);
    block.tBeginFrame = controls.tBeginFrame;
}

void KaraokeState::TwoGoChange(int value) {
    disableOk();
    controls.twoGo = value;
    if (rowTwoActive()) block.twoGo = value;
}

void KaraokeState::TStopFrameChange(int value) {
    disableOk();
    controls.tStopFrame = std::max(0, value);
    longChange(controls.wipe);
}

void KaraokeState::TTimeFrameChange(int value) {
    disableOk();
    controls.tTimeFrame = std::max(0, value);
    if (rowTwoActive()) block.tTimeFrame = controls.tTimeFrame;
}

void KaraokeState::Import_ValueChange(int value) {
    disableOk();
    controls.importValue = std::max(0, value);
}

void KaraokeState::Export_ValueChange(int value) {
    disableOk();
    controls.exportValue = std::max(0, value);
}

// Each row stays for half the gap between the end of its wipe and the start
// of what follows it: row 2's wipe after row 1, the next caption's first
// character after the last row.
void KaraokeState::CalcStopValueClick() {
    // Both stays are zeroed first, so that the totals read below end at the last wipe frame; an
    // old stay would otherwise shrink the gap being halved.
    StopFrameChange(0);
    TStopFrameChange(0);
    const KaraokeControls& c = controls;
    // With the wipe ending at 200 and the next start at 260 the row stays 30 frames; an odd gap
    // rounds down, and a start at or before the end gives 0. The sums are taken in long long so
    // they cannot overflow an int.
    const auto halfGap = [](long long until, long long end) {
        return end < until ? static_cast<int>((until - end) / 2) : 0;
    };
    if (!titleOne.empty() && !titleTwo.empty()) {
        StopFrameChange(halfGap(c.twoGo, static_cast<long long>(c.timeFrame) + c.beginFrame));
        // Must follow the head's change: c refers to the live controls, and the tail start read
        // here may have moved with the head's new total.
        TStopFrameChange(halfGap(nextStart, static_cast<long long>(c.tTimeFrame) + c.tBeginFrame));
        if (!autoMode)
            platform::ui::dialogs().warning("",
                                            "尾行停留帧是根据下一行字幕第一个字的开始帧计算得来，不"
                                            "一定适用，可以自己更改便于灵活控制！");
    } else {
        StopFrameChange(halfGap(nextStart, static_cast<long long>(c.timeFrame) + c.beginFrame));
        if (!autoMode)
            platform::ui::dialogs().warning("",
                                            "首行停留帧是根据下一行字幕第一个字的开始帧计算得来，不"
                                            "一定适用，可以自己更改便于灵活控制！");
    }
}

}  // namespace karaoke
