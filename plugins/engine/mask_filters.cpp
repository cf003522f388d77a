/*
 * Filters that change a mask of one byte per pixel in place. The outline and the blur compute from
 * a packed copy of the rows, so pixels already written do not feed into their neighbours; the
 * spray and the mirrors work on the mask itself. Empty masks are left alone.
 */
#include "plugins/engine/mask_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using platform::gdi::ImageView;

std::size_t rowBytes(const ImageView& mask) {
    // The stride may be negative, so its magnitude is the length of a row.
    return static_cast<std::size_t>(std::abs(mask.stride));
}

// The mask's rows, top first, copied into one block of width bytes a row.
std::vector<std::uint8_t> copyRows(const ImageView& mask) {
    const auto w = static_cast<std::size_t>(mask.width);
    std::vector<std::uint8_t> copy(w * static_cast<std::size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) std::memcpy(&copy[y * w], mask.row(y), w);
    return copy;
}

}  // namespace

void edgeOutline(const ImageView& mask) {
    if (mask.empty() || mask.width < 3 || mask.height < 3) return;
    const std::vector<std::uint8_t> copy = copyRows(mask);
    const int w = mask.width;
    for (int y = 1; y < mask.height - 1; ++y) {
        const std::uint8_t* u = &copy[static_cast<std::size_t>(y - 1) * w];
        const std::uint8_t* m = u + w;
        const std::uint8_t* d = m + w;
        std::uint8_t* out = mask.row(y);
        // Adds the differences across the pixel in four directions and divides by 4. Flat areas
        // give 0; a vertical edge with 0 on the left and 255 elsewhere gives 0 + 255 + 255 + 255 =
        // 765, hence 191. The outermost pixels lack neighbours and keep their values.
        for (int x = 1; x < w - 1; ++x) {
            int sum = std::abs(d[x] - u[x]) + std::abs(m[x + 1] - m[x - 1]) +
                      std::abs(d[x - 1] - u[x + 1]) + std::abs(d[x + 1] - u[x - 1]);
            out[x] = static_cast<std::uint8_t>(std::min(255, sum >> 2));
        }
    }
}

// The 5 x 5 sums are separable and exact: columns of five clamped rows
// first, then a run of five clamped columns.  Round(sum / 25) never meets a
// tie (25 is odd), so it is (sum + 12) / 25.
void blurMask(const ImageView& mask, int strength) {
    if (mask.empty()) return;
    const int s = static_cast<int>(std::nearbyint(strength * 255.0 / 100.0));
    const int w = mask.width, h = mask.height;
    const std::vector<std::uint8_t> copy = copyRows(mask);
    const auto src = [&](int y) {
        return &copy[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) *
                     static_cast<std::size_t>(w)];
    };
    // padded[i + 2] is the column sum of column i; two copies of the first
    // and of the last column stand on either side.
    std::vector<std::uint16_t> padded(static_cast<std::size_t>(w) + 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r[5] = {src(y - 2), src(y - 1), src(y), src(y + 1), src(y + 2)};
        std::uint16_t* col = padded.data() + 2;
        for (int x = 0; x < w; ++x)
            col[x] = static_cast<std::uint16_t>(r[0][x] + r[1][x] + r[2][x] + r[3][x] + r[4][x]);
        padded[0] = padded[1] = col[0];
        padded[w + 2] = padded[w + 3] = col[w - 1];
        int sum = padded[0] + padded[1] + padded[2] + padded[3] + padded[4];
        std::uint8_t* out = mask.row(y);
        for (int x = 0; x < w; ++x) {
            const int v = (sum + 12) / 25;
            const int old = out[x];
            // Full strength takes the average directly, since the shift divides by 256 and would
            // fall short: from 0 towards 200 it gives 200 * 255 >> 8 = 199. Strength 50 makes s
            // 128 and gives 100.
            const int value = s == 255 ? v : old + (((v - old) * s) >> 8);
            out[x] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            // The window moves one column on. The test keeps padded[x + 5] inside the array, whose
            // last index is w + 3.
            if (x + 1 < w) sum += padded[x + 5] - padded[x];
        }
    }
}

void sprayMask(const ImageView& mask, int amount, Random& random) {
    if (mask.empty() || amount <= 0) return;
    for (int y = 0; y < mask.height; ++y) {
        std::uint8_t* out = mask.row(y);
        for (int x = 0; x < mask.width; ++x) {
            const int r = random.below(amount + 1);
            const int sx = std::clamp(x + r - random.below(2 * r), 0, mask.width - 1);
            const int sy = std::clamp(y + r - random.below(2 * r), 0, mask.height - 1);
            // Reads the mask being written, so a source pixel above or to the left may already
            // have been replaced.
            out[x] = mask.row(sy)[sx];
        }
    }
}

void mirrorHorizontal(const ImageView& mask) {
    if (mask.empty()) return;
    for (int y = 0; y < mask.height; ++y) std::reverse(mask.row(y), mask.row(y) + mask.width);
}

void mirrorVertical(const ImageView& mask) {
    if (mask.empty()) return;
    const std::size_t bytes = rowBytes(mask);
    // Stops at the middle: of 5 rows, 0 and 4 then 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < mask.height / 2; ++y)
        std::swap_ranges(mask.row(y), mask.row(y) + bytes, mask.row(mask.height - 1 - y));
}

}  // namespace engine
