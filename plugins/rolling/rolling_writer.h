#pragma once

// The rolling caption's picture stream: one record per video frame in
// three phases — rolling in from an edge to the stop point, staying there,
// then rolling out of the frame or fading out — followed by one copy of
// each picture that all records share: the caption image, its mask, the
// shadow mask (while the shadow is on) and the base band (while BColor is
// not 0).
//
// Every record is type 'D' (sub-kind 'A', or 'C' with the shadow), or 'E'
// where it carries the base band: every record with BColor 1, the stay
// records with BColor 2.  The writer keeps one record buffer, so a field a
// phase does not set repeats the record before it (zero before the first).
//
// Counts, with ceil(a / s) = a div s, plus 1 when a mod s > 0:
//   direction 0 (right to left)  L = ceil((W - X + 1) / s)  R = ceil((w + X) / s)
//   direction 1 (left to right)  L = ceil((w + X + 1) / s)  R = ceil((W - X + 1) / s)
//   direction 2 (top to bottom)  L = ceil((h + Y + 1) / s)  R = ceil((H - Y + 1) / s)
//   direction 3 (bottom to top)  L = ceil((H - Y + 1) / s)  R = ceil((h + Y) / s)
// (W x H the frame, w x h the caption, s the step), each at least 1 so the
// chain always ends.  The stay is T records, and ten more that fade out
// when fading; R counts only when rolling out.

#include <cstdint>
#include <vector>

#include "common/picture_record.h"
#include "plugins/rolling/rolling_state.h"
#include "plugins/shared/stream_file.h"

namespace rolling {

// What the stream is written from: the rendered pictures and the settled
// values of the dialog.
struct RollingStream {
    const Bitmap* caption = nullptr;     // w x h
    const Bitmap* textMask = nullptr;    // w x h
    const Bitmap* shadowMask = nullptr;  // read while shadow.on
    const Bitmap* band = nullptr;        // read while bandMode is not 0
    int frameWidth = 0;
    int frameHeight = 0;
    int direction = kRightToLeft;
    int step = 2;   // >= 1
    int stopX = 5;  // inside the frame
    int stopY = 5;
    int stay = 100;  // >= 0
    bool rollOut = false;
    int alpha = 100;  // 0..100
    bool edgeFade = false;
    int bandMode = kNoBand;
    int bandX = 0;
    int bandY = 0;
    int bandAlpha = 60;  // 0..100
    int bandStyle = 0;   // 0..4
    CaptionShadow shadow;
};

struct RollCounts {
    std::int64_t rollIn = 0;   // L
    std::int64_t stay = 0;     // T, without the fade
    std::int64_t rollOut = 0;  // R while rolling out, else the 10 fade records
    std::int64_t total() const { return rollIn + stay + rollOut; }
};

inline constexpr int kFadeOutRecords = 10;

RollCounts rollCounts(const RollingStream& stream);

// The stream's size in bytes: the records and the shared blocks.
std::int64_t streamBytes(const RollingStream& stream, const RollCounts& counts);

// The records of the stream in order, counts.total() of them.
std::vector<common::PicFrameRecord> rollingRecords(const RollingStream& stream,
                                                   const RollCounts& counts);

// The stream as the dialog's values give it, after settling them as the
// render does: a step below 1 becomes 2, the stop point is kept inside the
// frame, a negative stay becomes 0.  The band goes in only when it was
// rendered.
RollingStream streamOf(RollingState& state);

// Writes temp/<stream> and fills state.result (produced = 1 only when the
// whole stream was written).  Shows the writer's warnings on failure.
bool SavePIC(RollingState& state);

}  // namespace rolling
