/*
 * Derives the splash window's shape from a picture whose top left pixel gives the key colour.
 * cutOutlineRing() repaints shape pixels that touch that colour, and shapeRegion() gathers the
 * remaining ones into rectangles one row high. Both turn away formats other than Bgr24, since they
 * step three bytes per pixel.
 */
#include "editor/splash_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using platform::gdi::Rect;
using platform::gdi::Region;

namespace {

bool isKey(const std::uint8_t* pixel, const std::uint8_t* key) {
    return std::memcmp(pixel, key, 3) == 0;
}

}  // namespace

void cutOutlineRing(Bitmap& picture) {
    const int width = picture.width();
    const int height = picture.height();
    if (picture.format() != PixelFormat::Bgr24 || width <= 10 || height <= 10) return;
    std::uint8_t key[3];
    std::memcpy(key, picture.row(0), 3);

    // The mask is taken once and not updated while painting, so the pass
    // removes exactly one ring (running it again on the same mask would
    // change nothing).
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask[static_cast<std::size_t>(y) * width + x] =
                isKey(picture.row(y) + 3 * x, key) ? 0 : 255;
    auto at = [&](int x, int y) { return mask[static_cast<std::size_t>(y) * width + x]; };

    // The border pixels are skipped, so all four neighbours exist.
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            if (at(x, y) != 255) continue;
            // Diagonal neighbours do not count. In a row of key, A, B, with shape around B, A is
            // painted but B stays, because the mask still shows A as shape.
            if (at(x - 1, y) == 0 || at(x + 1, y) == 0 || at(x, y - 1) == 0 || at(x, y + 1) == 0)
                std::memcpy(picture.row(y) + 3 * x, key, 3);
        }
    }
}

Region shapeRegion(const Bitmap& picture, int controlWidth, int controlHeight) {
    Region region;
    if (picture.format() != PixelFormat::Bgr24 || picture.empty()) return region;
    const int width = std::min(controlWidth, picture.width());
    const int height = std::min(controlHeight, picture.height());
    std::uint8_t key[3];
    std::memcpy(key, picture.row(0), 3);

    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = picture.row(y);
        // First column of the open run, or -1 while none is open.
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const bool last = x == width - 1;
            const bool key_here = isKey(row + 3 * x, key);
            if (start < 0) {
                if (!key_here && !last) start = x;
            } else if (key_here || last) {
                // The right edge is exclusive: a run from 2 that meets the key colour at 5 covers
                // pixels 2, 3 and 4.
                region.unite(Rect{start, y, x, y + 1});
                start = -1;
            }
        }
    }
    return region;
}
