#pragma once

// The karaoke picture stream: one record per video frame of the caption,
// over three pictures of the rendered caption (unsung, its mask, sung).
//
// A single line is one segment: a lead-in of 'A' records on the unsung
// picture, one 'G' record per wipe frame of every character (the sung
// picture shows through a rectangle that grows from the left), and stop
// records on the sung picture.  A double line adds a second segment for
// line 2, whose wipe grows from where the right-aligned line starts;
// while line 2 is sung line 3 replaces line 1, and a line carried from the
// previous caption stays under line 1 for the first half of its wipe.
//
// Records come first in each segment (record i at 88 (i - 1) of it), then
// the segment's blocks; every offset is from the start of the file.  The
// writer keeps one record buffer, so an 'A' record repeats the wipe fields
// of the record before it; readers ignore them.

#include <cstdint>

#include "plugins/karaoke/karaoke_state.h"
#include "plugins/shared/stream_file.h"

namespace karaoke {

inline constexpr const char* kNoFramesText = "首行帧总数为0，不能生成卡拉OK字幕！";

// The wipe rectangle's width after frame v (1..frames) of a character
// `width` pixels wide that starts `before` pixels into its line:
// before + Round(v x width / frames), halves to even, exactly before +
// width on the last frame.
std::int32_t wipeWidth(std::int32_t before, std::int32_t v, std::int32_t width,
                       std::int32_t frames);

// The fades as the writer applies them to record g (1..total).
struct Fades {
    int alpha = 100;  // 0..100
    bool fadeIn = false;
    int inFrames = 0;  // >= 0
    bool fadeOut = false;
    int outFrames = 0;  // >= 0
};
std::uint8_t recordAlpha(const Fades& fades, std::int64_t g, std::int64_t total);

// Writes temp/<stream> and fills state.result (produced = 1 only when the
// whole stream was written).  Shows the writer's warnings on failure.  The
// timing controls take the totals that were written.
bool SavePIC(KaraokeState& state);

}  // namespace karaoke
