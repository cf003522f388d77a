#pragma once

// Draws the karaoke caption's characters with the text-effect engine, one
// character at a time into a glyph picture filled with the key colour, and
// lays each into the line pictures: the glyph through its key, its coverage
// (the stroke's merged with the text's) into the line mask.
//
// Lines: a single line runs left to right.  A double line is as wide as
// the frame less the margins and two lines and the spacing high: line 1
// left-aligned at the top, line 2 right-aligned below the spacing, line 3
// (which replaces line 1 later) left-aligned in a picture of its own, and
// in the sung pass the line carried from the previous caption,
// right-aligned, in another.  The sung pass lays its characters where the
// unsung one did, so the two appearances always share one layout.

#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

inline constexpr const char* kCaptionTooLargeText = "字幕字数太多，程序会出错！";
inline constexpr const char* kRenderFailedText = "字幕特效生成失败！";

class KaraokeEngineRenderer : public KaraokeRenderer {
public:
    bool drawUnsung(KaraokeState& state) override;
    bool drawSung(KaraokeState& state) override;
};

}  // namespace karaoke
