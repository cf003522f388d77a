#include <gtest/gtest.h>

#include <vector>

#include "common/kernels/rect_copy.h"
#include "kernel_test_support.h"

using namespace common::kernels;
using namespace kernel_test;

namespace {

// An 8-bit picture whose pixel (x, y) is 10 y + x.
void number(Canvas& c) {
    for (int y = 0; y < c.view.height; ++y)
        for (int x = 0; x < c.view.width; ++x)
            c.at(x, y)[0] = static_cast<std::uint8_t>(10 * y + x);
}

std::vector<int> bytesOf(Canvas& c) {
    std::vector<int> out;
    for (int y = 0; y < c.view.height; ++y)
        for (int x = 0; x < c.view.width; ++x) out.push_back(c.at(x, y)[0]);
    return out;
}

}  // namespace

TEST(RectCopy, PackedSourcePoint) {
    EXPECT_EQ(GetX(static_cast<std::int32_t>(0xFFFF0001)), 1u);
    EXPECT_EQ(GetY(static_cast<std::int32_t>(0xFFFF0001)), 65535u);
    EXPECT_EQ(GetX((7 << 16) | 40000), 40000u);
    EXPECT_EQ(GetY((7 << 16) | 40000), 7u);
}

TEST(RectCopy, ImageCopyRectCopiesRowsFromTheTopThroughABuffer) {
    struct Case {
        Point dest, src;
        int w, h;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // A row shifted right onto itself, as through a buffer.
        {{1, 0}, {0, 0}, 3, 1, {0, 0, 1, 2, 10, 11, 12, 13, 20, 21, 22, 23}},
        // Downward onto itself: rows go from the top, so the first row spreads.
        {{0, 1}, {0, 0}, 4, 2, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        // Clipped on every side: only the parts inside the picture move.
        {{-1, 2}, {1, 0}, 10, 10, {0, 1, 2, 3, 10, 11, 12, 13, 2, 3, 22, 23}},
        {{3, -1}, {0, 0}, 3, 3, {0, 1, 2, 10, 10, 11, 12, 20, 20, 21, 22, 23}},
        {{0, 0}, {5, 0}, 2, 2, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        {{0, 0}, {1, 1}, 0, 5, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        // A huge height visits only the rows inside the picture.
        {{0, 0}, {1, 0}, 2, INT32_MAX, {1, 2, 2, 3, 11, 12, 12, 13, 21, 22, 22, 23}},
    };
    for (const Case& c : cases) {
        Canvas picture(4, 3, PixelFormat::Gray8);
        number(picture);
        ImageCopyRect(c.dest, c.src, picture.view, c.w, c.h);
        EXPECT_EQ(bytesOf(picture), c.expected);
    }
}

TEST(RectCopy, PICCopyReplacesTheRectangleClippedToBothPictures) {
    Canvas dst(4, 3, PixelFormat::Bgr24);
    dst.fill(1);
    Canvas src(3, 3, PixelFormat::Bgr24);
    src.fill(9);
    PICCopy(dst.view, src.view, {2, 1}, 5, 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.pixel(x, y)[0], (x == 2 && y >= 1) ? 9 : 1) << x << "," << y;
    PICCopy(dst.view, src.view, {-3, -3}, 4, 4);  // only (0, 0) is in both
    EXPECT_EQ(dst.pixel(0, 0)[2], 9);
    EXPECT_EQ(dst.pixel(1, 0)[0], 1);
    Canvas gray(3, 3, PixelFormat::Gray8);
    PICCopy(dst.view, gray.view, {0, 0}, 3, 3);  // formats differ: nothing
    EXPECT_EQ(dst.pixel(1, 1)[0], 1);
}

TEST(RectCopy, CopyFMovesTheRectangleAndTheOneBesideIt) {
    struct Case {
        int destX, srcX, w;
        char subKind;
        std::vector<int> image, mask;
    };
    // Pixels numbered 0..5 in the image and 50..55 in the mask.
    const Case cases[] = {
        // Source right of the destination's span: Q = source, R = source + w.
        {0, 2, 2, 'A', {2, 3, 4, 5, 4, 5}, {52, 53, 54, 55, 54, 55}},
        // Source inside the destination's span: Q = destination + w.
        {0, 1, 3, 'A', {1, 2, 3, 4, 5, 5}, {51, 52, 53, 54, 55, 55}},
        {0, 2, 2, 'B', {2, 3, 4, 5, 4, 5}, {50, 51, 52, 53, 54, 55}},
        {3, 3, 2, 'A', {0, 1, 2, 3, 4, 5}, {50, 51, 52, 53, 54, 55}},  // nothing moves
    };
    for (const Case& c : cases) {
        Canvas image(6, 1, PixelFormat::Bgr24), mask(6, 1, PixelFormat::Gray8),
            shadow(6, 1, PixelFormat::Gray8);
        for (int x = 0; x < 6; ++x) {
            image.setPixel(x, 0, {x, x, x});
            mask.setPixel(x, 0, {50 + x});
            shadow.setPixel(x, 0, {90 + x});
        }
        common::PicFrameRecord r{};
        r.type = 'F';
        r.subKind = c.subKind;
        r.pointX = c.destX;
        r.packedSource = c.srcX;  // y 0 in the high half
        r.areaWidth = c.w;
        r.areaHeight = 1;
        Copy_F(r, image.view, mask.view, shadow.view);
        std::vector<int> gotImage, gotMask;
        for (int x = 0; x < 6; ++x) {
            gotImage.push_back(image.pixel(x, 0)[1]);
            gotMask.push_back(mask.pixel(x, 0)[0]);
            EXPECT_EQ(shadow.pixel(x, 0)[0], 90 + x);  // only sub-kind 'C' moves it
        }
        EXPECT_EQ(gotImage, c.image) << c.destX << c.srcX << c.subKind;
        EXPECT_EQ(gotMask, c.mask) << c.destX << c.srcX << c.subKind;
    }
    // 'C' moves the shadow mask too.
    Canvas image(6, 1, PixelFormat::Bgr24), mask(6, 1, PixelFormat::Gray8),
        shadow(6, 1, PixelFormat::Gray8);
    for (int x = 0; x < 6; ++x) shadow.setPixel(x, 0, {90 + x});
    common::PicFrameRecord r{};
    r.subKind = 'C';
    r.packedSource = 2;
    r.areaWidth = 2;
    r.areaHeight = 1;
    Copy_F(r, image.view, mask.view, shadow.view);
    EXPECT_EQ(shadow.pixel(0, 0)[0], 92);
    EXPECT_EQ(shadow.pixel(3, 0)[0], 95);
}
