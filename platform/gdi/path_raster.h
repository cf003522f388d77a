#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/text_path.h"

namespace platform::gdi {

// Fills the figures of a path (each one closed) by the non-zero winding
// rule, without anti-aliasing: every pixel of the 8-bit target whose centre
// lies inside becomes `value`.  Points outside the target are clipped.
void fillPath(const ImageView& target, const Path& path, std::uint8_t value);

// A pen with round ends and joins that draws lines and cubic Bézier curves
// onto an 8-bit target, without anti-aliasing: every pixel whose centre lies
// within half the width of the drawn line becomes `value`.  A width of 1 or
// less draws a one-pixel line.
class RoundPen {
public:
    RoundPen(const ImageView& target, int widthPx, std::uint8_t value);

    void moveTo(PathPoint point) {
        current_ = point;
        joined_ = false;
    }
    void lineTo(PathPoint point);
    void bezierTo(PathPoint control1, PathPoint control2, PathPoint end);
    PathPoint position() const { return current_; }

private:
    struct Run {
        int from = 0;
        int to = -1;  // empty while to < from
    };
    void segment(PathPoint a, PathPoint b, bool startDisc);
    void span(int y, float left, float right);
    void write(int y, const Run& run);
    void flush();

    ImageView target_;
    float radius_;
    std::uint8_t value_;
    PathPoint current_;
    bool joined_ = false;       // the current point ends a drawn segment
    std::vector<Run> pending_;  // a row's run not yet written, by row
    std::vector<int> touched_;  // the rows with a pending run
};

// Calls `out(point)` for the points of a flattened cubic Bézier curve from
// p0 (excluded) to p3 (included), close enough that no point of the curve is
// further than about a third of a pixel from the polyline.
template <typename Out>
void flattenBezier(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, Out&& out);

int bezierSegmentCount(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3);

template <typename Out>
void flattenBezier(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, Out&& out) {
    int n = bezierSegmentCount(p0, p1, p2, p3);
    float step = 1.0f / static_cast<float>(n);
    for (int i = 1; i < n; ++i) {
        float t = step * static_cast<float>(i), u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out(PathPoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                      a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    out(p3);
}

}  // namespace platform::gdi
