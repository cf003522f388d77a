/*
 * Runs the in-place mask filters on small grey bitmaps and compares the bytes they leave with
 * results worked out here pixel by pixel. Seeded random masks supply the input, and an untouched
 * copy is kept because the filters overwrite the pixels that the expected values are computed
 * from. Blur, outline and mirrors are checked for exact values. Spray depends on random draws, so
 * only the range its values may come from is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/gdi/bitmap.h"
#include "plugins/engine/mask_filters.h"

using namespace platform::gdi;
using namespace engine;

namespace {

Bitmap randomMask(int w, int h, unsigned seed) {
    Bitmap mask(w, h, PixelFormat::Gray8, RowOrder::BottomUp);
    // The standard fixes the output sequence of mt19937, so a given seed yields the same mask on
    // any platform and a failure can be repeated.
    std::mt19937 gen(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask.row(y)[x] = static_cast<std::uint8_t>(gen() % 256);
    return mask;
}

int boxAverage(const Bitmap& m, int x, int y) {
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            sum +=
                m.row(std::clamp(y + dy, 0, m.height() - 1))[std::clamp(x + dx, 0, m.width() - 1)];
    // The divisor stays 25 at the edges too, because clamped coordinates count an edge pixel
    // several times instead of dropping it. A tie cannot occur here: no whole sum divided by 25
    // ends in exactly one half.
    return static_cast<int>(std::nearbyint(sum / 25.0));
}

}  // namespace

TEST(BlurMask, StrengthsMoveEachPixelTowardsTheClampedBoxAverage) {
    const struct {
        int strength;
        // Ties decide several rows: 50 gives 127.5 and becomes 128, while 30 gives 76.5 and
        // becomes 76.
        int s;  // Round(strength * 255 / 100), half to even
    } cases[] = {{100, 255},
                 {50, 128},
                 {10, 26},
                 {30, 76},
                 {0, 0},
                 // A byte beyond 100 (a damaged style file) overshoots the
                 // average; the result stays a coverage instead of wrapping.
                 {150, 382},
                 {255, 650}};
    // Heights 1 to 3 are smaller than the five-row window, so there the clamping reaches both
    // edges at once.
    for (int size : {1, 2, 3, 9}) {
        const Bitmap original = randomMask(size + 4, size, 11 + size);
        for (const auto& c : cases) {
            Bitmap mask = original;
            blurMask(mask.view(), c.strength);
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x) {
                    const int v = boxAverage(original, x, y), old = original.row(y)[x];
                    // At 255 the average is taken as it is, since 255/256 of the way from 0 to 255
                    // would stop at 254. The floor matters for falling values: from 10 to 9 at 128
                    // the step is -0.5, which becomes -1.
                    const int expected = std::clamp(
                        c.s == 255 ? v
                                   : old + static_cast<int>(std::floor((v - old) * c.s / 256.0)),
                        0, 255);
                    ASSERT_EQ(mask.row(y)[x], expected) << c.strength << " at " << x << "," << y;
                }
        }
    }
}

TEST(EdgeOutline, ReplacesInnerPixelsAndKeepsTheBorder) {
    const Bitmap original = randomMask(9, 6, 3);
    Bitmap mask = original;
    edgeOutline(mask.view());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            if (x == 0 || y == 0 || x == 8 || y == 5) {
                EXPECT_EQ(mask.row(y)[x], original.row(y)[x]);
                continue;
            }
            const auto at = [&](int dx, int dy) {
                return static_cast<int>(original.row(y + dy)[x + dx]);
            };
            // Four differences of at most 255 add up to 1020, and 1020 >> 2 is 255, so the result
            // fits a byte. They are taken from the original, which fails a filter that reads
            // neighbours it has already rewritten.
            const int sum = std::abs(at(0, 1) - at(0, -1)) + std::abs(at(1, 0) - at(-1, 0)) +
                            std::abs(at(-1, 1) - at(1, -1)) + std::abs(at(1, 1) - at(-1, -1));
            EXPECT_EQ(mask.row(y)[x], std::min(255, sum >> 2)) << x << "," << y;
        }
}

TEST(EdgeOutline, LeavesMasksNarrowerOrLowerThanThree) {
    for (auto [w, h] : {std::pair{2, 9}, std::pair{9, 2}}) {
        const Bitmap original = randomMask(w, h, 5);
        Bitmap mask = original;
        edgeOutline(mask.view());
        EXPECT_EQ(mask.sizeBytes(), original.sizeBytes());
        EXPECT_TRUE(std::equal(mask.bits(), mask.bits() + mask.sizeBytes(), original.bits()));
    }
}

TEST(Mirrors, ReverseRowsAndSwapThemTopForBottom) {
    const Bitmap original = randomMask(5, 3, 9);
    Bitmap h = original, v = original;
    mirrorHorizontal(h.view());
    mirrorVertical(v.view());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(h.row(y)[x], original.row(y)[4 - x]);
            EXPECT_EQ(v.row(y)[x], original.row(2 - y)[x]);
        }
}

TEST(SprayMask, TakesValuesFromWithinTheAmount) {
    const Bitmap original = randomMask(12, 10, 4);
    Bitmap unchanged = original;
    Random random;
    sprayMask(unchanged.view(), 0, random);
    EXPECT_TRUE(
        std::equal(unchanged.bits(), unchanged.bits() + unchanged.sizeBytes(), original.bits()));

    // A mask whose value encodes the position shows where each pixel came from.
    Bitmap mask(12, 10, PixelFormat::Gray8, RowOrder::BottomUp);
    // The largest value is 9 * 12 + 11 = 119, which fits a byte, so v / 12 gives the source row
    // and v % 12 the source column.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) mask.row(y)[x] = static_cast<std::uint8_t>(y * 12 + x);
    Bitmap sprayed = mask;
    sprayMask(sprayed.view(), 2, random);
    int moved = 0, fromAnotherRow = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const int v = sprayed.row(y)[x];
            // Rows below are read before they change: a value from below
            // comes straight from at most two rows and columns away.
            EXPECT_LE(v / 12, y + 2);
            // Values from the same row or from above get no distance check, because such a pixel
            // may already hold a value brought from further away.
            if (v / 12 > y) {
                EXPECT_LE(std::abs(v % 12 - x), 2);
            }
            moved += v != y * 12 + x;
            fromAnotherRow += v / 12 != y;
        }
    EXPECT_GT(moved, 0);
    EXPECT_GT(fromAnotherRow, 0);  // the spray scatters across rows as well as columns
}
