#include "platform/gdi/path_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gdi {

namespace {

constexpr float kFlatness = 0.3f;  // pixels
constexpr int kMaxBezierSegments = 256;

// An edge of the flattened outline, top to bottom, with its winding sign.
struct Edge {
    float yTop;
    float yBottom;
    float xAtTop;
    float slope;  // dx per dy
    int winding;
};

void addEdge(std::vector<Edge>& edges, PathPoint a, PathPoint b) {
    if (a.y == b.y) return;
    int winding = 1;
    if (a.y > b.y) {
        std::swap(a, b);
        winding = -1;
    }
    edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), winding});
}

std::vector<Edge> edgesOf(const Path& path) {
    std::vector<Edge> edges;
    edges.reserve(path.size() * 2);
    PathPoint start{}, current{};
    bool open = false;
    std::size_t i = 0;
    while (i < path.size()) {
        std::uint8_t type = path.types[i];
        PathPoint p = path.points[i];
        if ((type & ~kPathClose) == kPathMoveTo) {
            if (open) addEdge(edges, current, start);
            start = current = p;
            open = true;
            ++i;
            continue;
        }
        if ((type & kPathBezierTo) && i + 2 < path.size()) {
            flattenBezier(current, p, path.points[i + 1], path.points[i + 2], [&](PathPoint q) {
                addEdge(edges, current, q);
                current = q;
            });
            type = path.types[i + 2];
            i += 3;
        } else {
            addEdge(edges, current, p);
            current = p;
            ++i;
        }
        if (type & kPathClose) {
            addEdge(edges, current, start);
            current = start;
        }
    }
    if (open) addEdge(edges, current, start);
    return edges;
}

}  // namespace

int bezierSegmentCount(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3) {
    // The second differences of the control points bound the distance of the
    // curve from its chords: n segments leave at most 3/4 * d / n^2.
    float dx1 = p0.x - 2 * p1.x + p2.x, dy1 = p0.y - 2 * p1.y + p2.y;
    float dx2 = p1.x - 2 * p2.x + p3.x, dy2 = p1.y - 2 * p2.y + p3.y;
    float d = std::sqrt(std::max(dx1 * dx1 + dy1 * dy1, dx2 * dx2 + dy2 * dy2));
    int n = static_cast<int>(std::ceil(std::sqrt(0.75f * d / kFlatness)));
    return std::clamp(n, 1, kMaxBezierSegments);
}

void fillPath(const ImageView& target, const Path& path, std::uint8_t value) {
    if (target.empty() || path.empty()) return;
    std::vector<Edge> edges = edgesOf(path);
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

    // Pixel row y samples the line y + 0.5.
    float yMax = edges.front().yBottom;
    for (const Edge& e : edges) yMax = std::max(yMax, e.yBottom);
    int firstRow = std::max(0, static_cast<int>(std::ceil(edges.front().yTop - 0.5f)));
    int lastRow = std::min(target.height - 1, static_cast<int>(std::ceil(yMax - 0.5f)) - 1);

    // The edges crossing the current row with their x there, kept in x
    // order: from one row to the next the order hardly changes, so an
    // insertion sort keeps it in about linear time.
    struct Active {
        float x;
        float slope;
        float yBottom;
        int winding;
    };
    std::vector<Active> active;
    std::size_t next = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const float sampleY = static_cast<float>(y) + 0.5f;
        std::erase_if(active, [&](const Active& a) { return a.yBottom <= sampleY; });
        for (Active& a : active) a.x += a.slope;
        for (; next < edges.size() && edges[next].yTop <= sampleY; ++next) {
            const Edge& e = edges[next];
            if (e.yBottom > sampleY)
                active.push_back(
                    {e.xAtTop + (sampleY - e.yTop) * e.slope, e.slope, e.yBottom, e.winding});
        }
        for (std::size_t i = 1; i < active.size(); ++i) {
            Active a = active[i];
            std::size_t j = i;
            for (; j > 0 && active[j - 1].x > a.x; --j) active[j] = active[j - 1];
            active[j] = a;
        }

        std::uint8_t* row = target.row(y);
        int winding = 0;
        float spanStart = 0;
        for (const Active& c : active) {
            const int before = winding;
            winding += c.winding;
            if (before == 0 && winding != 0) {
                spanStart = c.x;
            } else if (before != 0 && winding == 0) {
                // Pixels whose centre x + 0.5 lies in [spanStart, c.x).
                const int from = std::max(0, static_cast<int>(std::ceil(spanStart - 0.5f)));
                const int to = std::min(target.width, static_cast<int>(std::ceil(c.x - 0.5f)));
                if (to > from) std::memset(row + from, value, static_cast<std::size_t>(to - from));
            }
        }
    }
}

RoundPen::RoundPen(const ImageView& target, int widthPx, std::uint8_t value)
    : target_(target),
      radius_(widthPx > 1 ? static_cast<float>(widthPx) / 2 : 0.5f),
      value_(value) {}

void RoundPen::lineTo(PathPoint point) {
    segment(current_, point, !joined_);
    current_ = point;
    joined_ = true;
    flush();
}

void RoundPen::bezierTo(PathPoint control1, PathPoint control2, PathPoint end) {
    flattenBezier(current_, control1, control2, end, [&](PathPoint q) {
        segment(current_, q, !joined_);
        current_ = q;
        joined_ = true;
    });
    flush();
}

// The short segments of a flattened curve overlap one another's capsules
// almost entirely: each row keeps one pending run, which a run that meets
// it extends; a run apart from it writes the pending one out.  Every call
// writes all that is pending before it returns.
void RoundPen::span(int y, float left, float right) {
    // Pixels whose centre x + 0.5 lies in [left, right].
    int from = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
    int to = std::min(target_.width - 1, static_cast<int>(std::floor(right - 0.5f)));
    if (to < from) return;
    if (pending_.empty()) pending_.assign(static_cast<std::size_t>(target_.height), Run{});
    Run& run = pending_[static_cast<std::size_t>(y)];
    if (run.from > run.to) {
        touched_.push_back(y);
    } else if (from <= run.to + 1 && to >= run.from - 1) {
        run.from = std::min(run.from, from);
        run.to = std::max(run.to, to);
        return;
    } else {
        write(y, run);
    }
    run = {from, to};
}

void RoundPen::write(int y, const Run& run) {
    std::memset(target_.row(y) + run.from, value_, static_cast<std::size_t>(run.to - run.from + 1));
}

void RoundPen::flush() {
    for (int y : touched_) {
        Run& run = pending_[static_cast<std::size_t>(y)];
        write(y, run);
        run = Run{};
    }
    touched_.clear();
}

// The pen sweeps a capsule: the segment widened by the radius with a disc
// at each end.  It is convex, so each pixel row meets it in one interval:
// the hull of what the two discs and the band between them give.  A
// segment that continues the previous one finds its start disc drawn.
void RoundPen::segment(PathPoint a, PathPoint b, bool startDisc) {
    if (target_.empty()) return;
    const float r = radius_;
    float dx = b.x - a.x, dy = b.y - a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // The band's corners a + n r, b + n r, b - n r, a - n r.
    float nx = 0, ny = 0;
    if (length > 0) nx = -dy / length * r, ny = dx / length * r;
    PathPoint band[4] = {
        {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};

    // The band's sides that are not horizontal, each with its rows and slope.
    struct Side {
        float yLow, yHigh, x0, y0, slope;
    } sides[4];
    int sideCount = 0;
    if (length > 0)
        for (int k = 0; k < 4; ++k) {
            const PathPoint p = band[k], q = band[(k + 1) % 4];
            if (p.y == q.y) continue;
            sides[sideCount++] = {std::min(p.y, q.y), std::max(p.y, q.y), p.x, p.y,
                                  (q.x - p.x) / (q.y - p.y)};
        }

    int firstRow = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - r - 0.5f)));
    int lastRow =
        std::min(target_.height - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + r - 0.5f)));
    for (int y = firstRow; y <= lastRow; ++y) {
        float sy = static_cast<float>(y) + 0.5f;
        float left = 1e30f, right = -1e30f;
        for (int end = startDisc ? 0 : 1; end < 2; ++end) {
            const PathPoint c = end == 0 ? a : b;
            float h = r * r - (sy - c.y) * (sy - c.y);
            if (h < 0) continue;
            h = std::sqrt(h);
            left = std::min(left, c.x - h);
            right = std::max(right, c.x + h);
        }
        for (int k = 0; k < sideCount; ++k) {
            const Side& side = sides[k];
            if (sy < side.yLow || sy > side.yHigh) continue;
            const float x = side.x0 + (sy - side.y0) * side.slope;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left <= right) span(y, left, right);
    }
}

}  // namespace platform::gdi
