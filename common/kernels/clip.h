#pragma once

// Internal to the kernels: clipping a picture against the frame it is drawn
// into, once per call, so that row loops need no test per pixel.

#include <algorithm>
#include <cstdint>

#include "common/kernels/types.h"

namespace common::kernels::detail {

// Source columns [col0, col1) and rows [row0, row1) of a picture.
struct Area {
    int col0 = 0;
    int col1 = 0;
    int row0 = 0;
    int row1 = 0;
    bool empty() const { return col0 >= col1 || row0 >= row1; }
};

// The part of a width x height picture whose pixel (j, i) lands on
// (x + j, y + i) inside a frameWidth x frameHeight frame.  Positions are
// 64-bit so that record values plus offsets cannot overflow.
inline Area visibleArea(int width, int height, std::int64_t x, std::int64_t y, int frameWidth,
                        int frameHeight) {
    auto first = [](std::int64_t at, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(-at, 0, std::max(size, 0)));
    };
    auto end = [](std::int64_t at, int size, int frame) {
        return static_cast<int>(std::clamp<std::int64_t>(frame - at, 0, std::max(size, 0)));
    };
    return {first(x, width), end(x, width, frameWidth), first(y, height),
            end(y, height, frameHeight)};
}

inline Area intersect(const Area& a, const Area& b) {
    return {std::max(a.col0, b.col0), std::min(a.col1, b.col1), std::max(a.row0, b.row0),
            std::min(a.row1, b.row1)};
}

// Only the first width x height pixels of the picture (a mask smaller than its image).
inline Area within(const Area& a, int width, int height) {
    return {a.col0, std::min(a.col1, width), a.row0, std::min(a.row1, height)};
}

inline bool isBgr24(const ConstImageView& v) {
    return !v.empty() && v.format == platform::gdi::PixelFormat::Bgr24;
}
inline bool isGray8(const ConstImageView& v) {
    return !v.empty() && v.format == platform::gdi::PixelFormat::Gray8;
}

}  // namespace common::kernels::detail
