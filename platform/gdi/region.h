/*
 * Keeps a set of pixels as a plain list of half-open rectangles, which may overlap or repeat, and
 * answers membership by testing them in turn.
 */
#pragma once

#include <vector>

namespace platform::gdi {

// A rectangle [left, right) x [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A set of pixels built as the union of rectangles.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect) { unite(rect); }

    void unite(const Rect& rect) {
        // Dropping empty rectangles here is what lets empty() look only at whether the list has
        // entries.
        if (!rect.empty()) rects_.push_back(rect);
    }
    void unite(const Region& other) {
        for (const Rect& r : other.rects_) rects_.push_back(r);
    }

    bool empty() const { return rects_.empty(); }
    // Linear in the number of rectangles; it stops at the first hit, so overlaps do no harm.
    bool contains(int x, int y) const {
        for (const Rect& r : rects_)
            if (r.contains(x, y)) return true;
        return false;
    }
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::vector<Rect> rects_;
};

}  // namespace platform::gdi
