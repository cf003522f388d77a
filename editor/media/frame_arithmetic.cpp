/*
 * Turns raw timing values into frame times, frame numbers and display text, keeping no state
 * between calls. Every candidate frame time passes one validity check, and the first that survives
 * is chosen. The rounded integer frame time then feeds the rate and position conversions. These
 * differ on purpose of result in how they round (ties to even, half up on a held-back digit, or
 * truncation), so they are not interchangeable.
 */
#include "editor/media/frame_arithmetic.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace frame_arithmetic {
namespace {

std::optional<FrameTimeSource> source(double exact100ns) {
    // The negated comparison also turns away NaN, which compares false with everything; infinity
    // needs the second test.
    if (!(exact100ns > 0) || !std::isfinite(exact100ns)) return std::nullopt;
    auto rounded = static_cast<std::int64_t>(std::nearbyint(exact100ns));
    // A positive input of up to 0.5 rounds to 0, which the rest of the code reads as no open
    // medium.
    if (rounded <= 0) return std::nullopt;
    return FrameTimeSource{rounded, exact100ns};
}

// Two-decimal rounding by a digit held back: (x div 10, plus 1 when the
// last digit is 5 or more) / 100.
double roundedHundredths(std::int64_t thousandths) {
    std::int64_t hundredths = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
    return static_cast<double>(hundredths) / 100.0;
}

// Frame numbers are 32-bit; a tiny frame time from a damaged file must not
// overflow them.
std::int32_t toFrameNumber(double frames) {
    constexpr double kLargest = std::numeric_limits<std::int32_t>::max();
    constexpr double kSmallest = std::numeric_limits<std::int32_t>::min();
    // Limits are tested before the cast because converting an out-of-range double to an integer is
    // undefined. The negated form sends NaN to the largest value.
    if (!(frames < kLargest)) return std::numeric_limits<std::int32_t>::max();
    if (!(frames > kSmallest)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(frames);
}

}  // namespace

std::optional<FrameTimeSource> fromDecoder(double averageFrameSeconds) {
    return source(averageFrameSeconds * 10'000'000.0);
}

std::optional<FrameTimeSource> fromAviHeader(std::uint32_t microsPerFrame) {
    if (microsPerFrame == 0) return std::nullopt;
    // Frames per 1000 s are thousandths of a frame per second. 33367 gives 29969 by truncation,
    // and the held-back digit 9 lifts 2996 to 2997, so 29.97.
    std::uint32_t framesPer1000s = 1'000'000'000u / microsPerFrame;
    double fps = roundedHundredths(framesPer1000s);
    if (fps <= 0) return std::nullopt;
    return source(10'000'000.0 / fps);
}

std::optional<FrameTimeSource> fromMeasurement(double meanFrameTime100ns) {
    return source(meanFrameTime100ns);
}

std::optional<ChosenFrameTime> chooseFrameTime(
    double decoderSeconds, std::uint32_t aviMicrosPerFrame,
    const std::function<std::optional<double>()>& measure) {
    if (auto decoded = fromDecoder(decoderSeconds))
        return ChosenFrameTime{*decoded, FrameTimeOrigin::Decoder};
    if (auto header = fromAviHeader(aviMicrosPerFrame))
        return ChosenFrameTime{*header, FrameTimeOrigin::AviHeader};
    // Calling an empty std::function would throw, so a caller may pass none.
    if (measure) {
        if (auto mean = measure()) {
            if (auto measured = fromMeasurement(*mean))
                return ChosenFrameTime{*measured, FrameTimeOrigin::Measurement};
        }
    }
    return std::nullopt;
}

double displayFps(std::int64_t frameTime100ns) {
    if (frameTime100ns <= 0) return 0;
    auto thousandths = static_cast<std::int64_t>(
        std::nearbyint(10'000'000.0 / static_cast<double>(frameTime100ns) * 1000.0));
    return roundedHundredths(thousandths);
}

std::int32_t wholeFps(std::int64_t frameTime100ns) {
    if (frameTime100ns <= 0) return 0;
    std::int64_t whole = 10'000'000 / frameTime100ns;
    // Rounds up only when the remainder exceeds half a frame time: 333667 goes 29 times into
    // 10,000,000 and leaves 323,657, more than 166,833, so 30.
    if (10'000'000 % frameTime100ns > frameTime100ns / 2) ++whole;
    return static_cast<std::int32_t>(whole);
}

std::int32_t frameAt(std::int64_t position100ns, std::int64_t frameTime100ns) {
    if (frameTime100ns <= 0) return 0;
    return toFrameNumber(
        std::nearbyint(static_cast<double>(position100ns) / static_cast<double>(frameTime100ns)));
}

std::int64_t framePosition(std::int64_t position100ns, std::int64_t frameTime100ns) {
    if (frameTime100ns <= 0) return position100ns;
    // The nearest frame may start after the given position: 10,000,000 at 333667 is frame 30,
    // which starts at 10,010,010.
    return static_cast<std::int64_t>(frameAt(position100ns, frameTime100ns)) * frameTime100ns;
}

std::int64_t positionMs(std::int64_t position100ns, bool palVideo) {
    std::int64_t ms = position100ns / 10'000;
    // A position of 10,001 gives 2 ms in PAL mode and 1 ms otherwise.
    if (palVideo && position100ns % 10'000 != 0) ++ms;
    return ms;
}

std::int32_t openedFrame(std::int64_t positionMs, std::int64_t frameTime100ns) {
    // Dropping the fraction makes this count differ from frameAt: 333667 becomes 33 ms, so 10,000
    // ms is frame 303 here but 300 there. A frame time under 1 ms would divide by zero, hence the
    // test.
    std::int64_t frameMs = frameTime100ns / 10'000;
    if (frameMs <= 0) return 0;
    return toFrameNumber(static_cast<double>(positionMs / frameMs));
}

std::string timeText(std::int64_t positionMs) {
    if (positionMs < 0) positionMs = 0;
    std::int64_t seconds = positionMs / 1000;
    char text[32];
    // Hours wrap at 24, so 90,000,000 ms (25 hours) reads 1:00:00.
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::string timePanelText(std::int64_t positionMs, std::int32_t frame, bool fromOpenCommand) {
    return "当前时间: " + timeText(positionMs) + (fromOpenCommand ? " 当前帧：" : "  当前帧：") +
           std::to_string(frame) + " ";
}

DubbingTiming dubbingTiming(DubbingRate rate) {
    switch (rate) {
        case DubbingRate::Ntsc2997:
            return {0.0333667, 333667, 333667.0, false, true, 201};
        case DubbingRate::Film24:
            return {0.0416667, 416667, 416667.0, false, false, 251};
        case DubbingRate::Pal25:
        default:
            return {0.04, 400000, 400000.0, true, false, 240};
    }
}

}  // namespace frame_arithmetic
