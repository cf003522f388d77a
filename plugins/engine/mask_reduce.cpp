/*
 * Shrinks a supersampled mask by a whole factor using integer arithmetic alone. reduceBlocks
 * checks the sizes, then hands both views to the helper for the scale; the helpers rely on that
 * check and index rows and columns without testing again. The averaging helpers divide by a shift,
 * so their results round down.
 */
#include "plugins/engine/mask_reduce.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using platform::gdi::ConstImageView;
using platform::gdi::ImageView;

// Every target row sums its block's work rows column by column into `sums`
// first (the compiler vectorises these loops), then adds up each group of
// `scale` columns.
void reduce4(const ConstImageView& work, const ImageView& target) {
    const int w = target.width;
    // Four bytes add up to at most 1020, too much for 8 bits but not for 16. The buffer is made
    // once and overwritten for each target row.
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* r0 = work.row(y * 4);
        const std::uint8_t* r1 = work.row(y * 4 + 1);
        const std::uint8_t* r2 = work.row(y * 4 + 2);
        const std::uint8_t* r3 = work.row(y * 4 + 3);
        for (int i = 0; i < w * 4; ++i)
            sums[i] = static_cast<std::uint16_t>(r0[i] + r1[i] + r2[i] + r3[i]);
        std::uint8_t* out = target.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint16_t* s = &sums[static_cast<std::size_t>(x) * 4];
            // Sixteen pixels of 255 make 4080, and 4080 >> 4 is 255; a single lit pixel gives 255
            // >> 4 = 15.
            out[x] = static_cast<std::uint8_t>((s[0] + s[1] + s[2] + s[3]) >> 4);
        }
    }
}

void reduce3(const ConstImageView& work, const ImageView& target) {
    const int w = target.width;
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* r0 = work.row(y * 3);
        const std::uint8_t* r1 = work.row(y * 3 + 1);
        const std::uint8_t* r2 = work.row(y * 3 + 2);
        std::uint8_t* out = target.row(y);
        for (int x = 0; x < w; ++x) {
            const int i = x * 3;
            // Only the top-right and bottom-left corners are halved, which brings the weights to 8
            // so that a shift can divide. A full block sums to 637 + 765 + 637 = 2039, and 2039 >>
            // 3 is 254.
            const int sum = (r0[i] + r0[i + 1] + r0[i + 2] / 2) + (r1[i] + r1[i + 1] + r1[i + 2]) +
                            (r2[i] / 2 + r2[i + 1] + r2[i + 2]);
            out[x] = static_cast<std::uint8_t>(sum >> 3);
        }
    }
}

void reduce2(const ConstImageView& work, const ImageView& target) {
    const int w = target.width;
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(w) * 2);
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* r0 = work.row(y * 2);
        const std::uint8_t* r1 = work.row(y * 2 + 1);
        for (int i = 0; i < w * 2; ++i) sums[i] = static_cast<std::uint16_t>(r0[i] + r1[i]);
        std::uint8_t* out = target.row(y);
        // Two lit pixels out of four give 510 >> 2 = 127.
        for (int x = 0; x < w; ++x)
            out[x] = static_cast<std::uint8_t>((sums[x * 2] + sums[x * 2 + 1]) >> 2);
    }
}

void copyRows(const ConstImageView& work, const ImageView& target) {
    // Copied row by row because the two views may differ in stride.
    for (int y = 0; y < target.height; ++y)
        std::memcpy(target.row(y), work.row(y), static_cast<std::size_t>(target.width));
}

}  // namespace

void reduceBlocks(const ConstImageView& work, int scale, const ImageView& target) {
    if (target.width <= 0 || target.height <= 0) return;
    // A work picture too small for the whole target leaves the target untouched; there is no
    // partial result.
    if (work.width < target.width * scale || work.height < target.height * scale) return;
    switch (scale) {
        case 4:
            reduce4(work, target);
            break;
        case 3:
            reduce3(work, target);
            break;
        case 2:
            reduce2(work, target);
            break;
        default:
            copyRows(work, target);
            break;
    }
}

}  // namespace engine
