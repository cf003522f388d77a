#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The editor's frame arithmetic.  Frame times are in 100 ns; a frame time of
// 0 means no medium is open, and every function here that divides by it
// answers 0 then.
namespace frame_arithmetic {

struct FrameTimeSource {
    std::int64_t frameTime100ns;  // rounded, ties to even
    double exact100ns;            // unrounded
};

// From the decoder's average time per frame in seconds; counts only when it
// gives a frame time above 0.
std::optional<FrameTimeSource> fromDecoder(double averageFrameSeconds);

// From the AVI main header's microseconds per frame: the rate is rounded to
// two decimals first (40000 us -> 25.00 fps -> 400000; 33367 us -> 29.97 fps
// -> 333667).  0, and values whose rate rounds to 0 (above 200,000,000 us),
// are no value.
std::optional<FrameTimeSource> fromAviHeader(std::uint32_t microsPerFrame);

// From a measured mean frame interval in 100 ns; counts only above 0.
std::optional<FrameTimeSource> fromMeasurement(double meanFrameTime100ns);

enum class FrameTimeOrigin { Decoder, AviHeader, Measurement };

struct ChosenFrameTime {
    FrameTimeSource value;
    FrameTimeOrigin origin;
};

// The time of one frame from the first source that gives one: the decoder's
// average time per frame (seconds), else the AVI main header's microseconds
// per frame, else `measure` (a mean frame interval in 100 ns), which runs only
// when neither of the others tells it.  Nothing when no source does.
std::optional<ChosenFrameTime> chooseFrameTime(
    double decoderSeconds, std::uint32_t aviMicrosPerFrame,
    const std::function<std::optional<double>()>& measure);

// The rate shown in the status bar, with two decimals: 29.97, 25, 24.
double displayFps(std::int64_t frameTime100ns);
// The rate rounded to a whole number: 30, 25, 24.
std::int32_t wholeFps(std::int64_t frameTime100ns);

// round(position / frame time), ties to even.
std::int32_t frameAt(std::int64_t position100ns, std::int64_t frameTime100ns);
// The start of that frame: frameAt(position) x frame time (the position
// itself when no medium is open).
std::int64_t framePosition(std::int64_t position100ns, std::int64_t frameTime100ns);
// The position in milliseconds for the time display; in PAL mode a partial
// millisecond counts as a whole one.
std::int64_t positionMs(std::int64_t position100ns, bool palVideo);
// The frame the open commands show: positionMs div (frame time div 10000).
std::int32_t openedFrame(std::int64_t positionMs, std::int64_t frameTime100ns);

// A millisecond count as a time of day, H:mm:ss.
std::string timeText(std::int64_t positionMs);
// "当前时间: 0:00:01  当前帧：25 "; the open commands put one space before
// the frame label instead of two.
std::string timePanelText(std::int64_t positionMs, std::int32_t frame, bool fromOpenCommand);

// The dubbing rates an audio file is timed at.
enum class DubbingRate { Ntsc2997, Pal25, Film24 };

struct DubbingTiming {
    double averageFrameSeconds;
    std::int64_t frameTime100ns;
    double frameTimeExact100ns;
    bool palVideo;
    bool ntscVideo;
    int audioStepPeriodMs;  // six frame times, rounded up (one more for 24)
};

DubbingTiming dubbingTiming(DubbingRate rate);

}  // namespace frame_arithmetic
