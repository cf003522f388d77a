#pragma once

// Where a caption dialog shows its preview of the frame: a box of at most
// 416 x 316 pixels inside a 420 x 320 frame whose inside starts at (10, 10).

#include <string>

namespace caption_plugin {

struct PreviewBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PreviewBox&, const PreviewBox&) = default;
};

inline constexpr int kPreviewMaxWidth = 416;
inline constexpr int kPreviewMaxHeight = 316;

// A frame that fits is shown at its own size.  A larger one shrinks in
// steps: the factor starts at 1.0 and, while either side is too large, drops
// by 0.01 and both sides are multiplied by it, rounded half to even (each
// step scales the sides already scaled, so the shrinking compounds).  The
// box is centred: left = (416 - width) div 2 + 10, top = (320 - height) div
// 2 + 10.
PreviewBox fitPreview(int frameWidth, int frameHeight);

// The status bar text of a caption dialog:
// " 图宽:" width " 图高:" height "  当前帧:" frame, in UTF-8.
std::string frameStatusText(int frameWidth, int frameHeight, long long currentFrame);

}  // namespace caption_plugin
