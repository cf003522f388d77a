#pragma once

// ZalvoCreate "自动生成卡拉OK参数": the whole song cut into double-row
// captions from the frame-parameter file, one numbered style file per
// caption.  Each caption's timing comes from the recorded frames by fixed
// rules:
// - a row whose successor starts 200 frames or more after its wipe ends
//   closes a caption (row 1 alone, or rows 1 and 2 without a row 3);
// - a caption that does not follow on screen from the previous one gets a
//   lead-in of half the gap before it (at most 100 frames; over 50 fades
//   in over 20 frames);
// - a caption whose row 1 was the previous one's row 3 starts where the
//   previous one ended, and the previous row 2 stays as its carried line;
// - every row stays for half the gap to what follows, at most 100 frames;
//   a stay over 50 at the end of a caption fades out over 20 frames;
// - the song's last caption stays 100 frames and fades out over 20.
// UI thread only.

#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

inline constexpr const char* kAutoParametersInfo =
    "请首先要设置好坐标、边距、字体、字体大小、特效等参数。";
inline constexpr const char* kDoubleRowOnlyText = "双行字幕才能使用这个功能！";
inline constexpr const char* kIncompleteFramesText =
    "帧参数不完整，某些字符的开始帧或结束帧为零，不能使用这个功能！";

// A gap of this many frames or more between rows ends a caption.
inline constexpr int kSegmentGapFrames = 200;
inline constexpr int kMaxLeadInFrames = 100;
inline constexpr int kMaxStopFrames = 100;
// A lead-in or stay longer than this fades.
inline constexpr int kFadeThresholdFrames = 50;
inline constexpr int kAutoFadeFrames = 20;

// Asks for the series' file name and writes its style files; the number of
// files written (0 when refused or cancelled; the generation stops at a
// file that cannot be written, after telling the user).  Files of the same
// series numbered after the last one written are deleted, up to the first
// gap, so that a batch never renders what an earlier generation left.  The
// automatic mode and the carried flag are off again however it ends.
int ZalvoCreateClick(KaraokeState& state);

}  // namespace karaoke
