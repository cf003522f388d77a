#include "editor/video_box.h"

#include <cmath>

namespace {

constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 122;
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 384;

}  // namespace

platform::gdi::Rect fitVideoBox(int videoWidth, int videoHeight) {
    int w = videoWidth;
    int h = videoHeight;
    if (w > kAreaWidth || h > kAreaHeight) {
        // Shrinks in steps of 0.001; the accumulated double decides the last
        // digit, as in the original arithmetic.  Rounding ties go to even.
        double k = 1.0;
        do {
            k -= 0.001;
            w = static_cast<int>(std::nearbyint(videoWidth * k));
            h = static_cast<int>(std::nearbyint(videoHeight * k));
        } while (w > kAreaWidth || h > kAreaHeight);
    }
    const int left = kAreaLeft + (kAreaWidth - w) / 2;
    const int top = kAreaTop + (kAreaHeight - h) / 2;
    return {left, top, left + w, top + h};
}
