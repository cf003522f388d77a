/*
 * Computes where the preview goes and formats the status line.
 */
#include "plugins/shared/preview_fit.h"

#include <cmath>

namespace caption_plugin {

PreviewBox fitPreview(int frameWidth, int frameHeight) {
    int width = frameWidth;
    int height = frameHeight;
    double factor = 1.0;
    // A factor at or below 0 would never shrink the sides further.
    while ((width > kPreviewMaxWidth || height > kPreviewMaxHeight) && factor > 0.01) {
        // For 424 x 300 the first step gives 420 x 297 and the second, with 0.98, gives 412 x 291,
        // which fits; the box then starts at (12, 24), as 29 div 2 is 14.
        factor -= 0.01;
        width = static_cast<int>(std::nearbyint(width * factor));
        height = static_cast<int>(std::nearbyint(height * factor));
    }
    return {(kPreviewMaxWidth - width) / 2 + 10, (320 - height) / 2 + 10, width, height};
}

std::string frameStatusText(int frameWidth, int frameHeight, long long currentFrame) {
    return " 图宽:" + std::to_string(frameWidth) + " 图高:" + std::to_string(frameHeight) +
           "  当前帧:" + std::to_string(currentFrame);
}

}  // namespace caption_plugin
