/*
 * Checks reduceBlocks, which turns each scale by scale block of an enlarged grey bitmap into one
 * coverage pixel. Expected values come from full blocks, from weights written out in
 * referenceBlock, and from a shape lit in one corner. Together they cover the weights for scales 1
 * to 4, the limits of what is read and the row order of the target.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/bitmap.h"
#include "plugins/engine/mask_reduce.h"

using namespace platform::gdi;
using engine::reduceBlocks;

namespace {

// The box weights written out pixel by pixel.
int referenceBlock(const Bitmap& work, int scale, int x, int y) {
    const auto at = [&](int dx, int dy) {
        return static_cast<int>(work.row(y * scale + dy)[x * scale + dx]);
    };
    switch (scale) {
        case 4: {
            int sum = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) sum += at(dx, dy);
            return sum >> 4;
        }
        case 3:
            // The top-right and bottom-left corners count half, so the nine weights add up to 7 +
            // 2 * 0.5 = 8 and a shift by 3 replaces the division.
            return ((at(0, 0) + at(1, 0) + at(2, 0) / 2) + (at(0, 1) + at(1, 1) + at(2, 1)) +
                    (at(0, 2) / 2 + at(1, 2) + at(2, 2))) >>
                   3;
        case 2:
            return (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) >> 2;
        default:
            return at(0, 0);
    }
}

}  // namespace

TEST(Reduce, AFullBlockGivesTheScalesOwnCoverage) {
    const struct {
        int scale;
        int full;
    } cases[] = {{4, 255}, {3, 254}, {2, 255}, {1, 255}};
    // Scale 3 cannot reach 255, because the halves are cut: 7 * 255 + 127 + 127 = 2039, and 2039
    // >> 3 is 254.
    for (const auto& c : cases) {
        Bitmap work(3 * c.scale, 2 * c.scale, PixelFormat::Gray8);
        work.fill(255);
        Bitmap mask(3, 2, PixelFormat::Gray8, RowOrder::BottomUp);
        reduceBlocks(work.view(), c.scale, mask.view());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(mask.row(y)[x], c.full) << "scale " << c.scale;
    }
}

TEST(Reduce, MatchesTheBoxWeightsOnRandomWorkAndReadsOnlyItsBlocks) {
    std::mt19937 gen(7);
    for (int scale = 1; scale <= 4; ++scale) {
        const int w = 7, h = 5;
        // Wider and taller than the blocks: what lies beyond must not count.
        Bitmap work(w * scale + 5, h * scale + 3, PixelFormat::Gray8);
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x) work.row(y)[x] = gen() % 2 ? 255 : 0;
        Bitmap mask(w, h, PixelFormat::Gray8, RowOrder::BottomUp);
        reduceBlocks(work.view(), scale, mask.view());
        Bitmap again = mask;
        // Inverts what lies below the blocks, and the next loop what lies to their right. If
        // either were read, the second reduction would differ from the first.
        for (int y = h * scale; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x) work.row(y)[x] ^= 255;
        for (int y = 0; y < h * scale; ++y)
            for (int x = w * scale; x < work.width(); ++x) work.row(y)[x] ^= 255;
        reduceBlocks(work.view(), scale, again.view());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The reference runs after the inversion, which is fine because it reads only
                // pixels inside the blocks.
                EXPECT_EQ(mask.row(y)[x], referenceBlock(work, scale, x, y))
                    << scale << " " << x << "," << y;
                EXPECT_EQ(again.row(y)[x], mask.row(y)[x]);
            }
    }
}

TEST(Reduce, KeepsTheRowOrderOfAnAsymmetricShape) {
    // Only the top-left work block is lit: target (0, 0) is the top-left pixel.
    Bitmap work(8, 8, PixelFormat::Gray8);
    // A shape lit in one corner exposes a flip in either direction, which a uniformly filled
    // bitmap would hide.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) work.row(y)[x] = 255;
    Bitmap mask(2, 2, PixelFormat::Gray8, RowOrder::BottomUp);
    reduceBlocks(work.view(), 4, mask.view());
    EXPECT_EQ(mask.row(0)[0], 255);
    EXPECT_EQ(mask.row(0)[1], 0);
    EXPECT_EQ(mask.row(1)[0], 0);
    // Bottom-up storage: the top row is stored last.
    EXPECT_EQ(mask.bits()[mask.strideBytes()], 255);
}
