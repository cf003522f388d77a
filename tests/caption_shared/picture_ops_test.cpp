/*
 * Checks the byte-level picture helpers and the copy of the host's frame on pictures small enough
 * to list every byte. The picture tests build one-byte-per-pixel pictures from row-by-row lists
 * and turn the results back into such lists, so an expectation covers the untouched pixels too.
 * Within a test the destination is mostly carried over from one call to the next, which makes the
 * order of the calls part of the expected values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/handle_table.h"
#include "plugins/shared/host_frame.h"
#include "plugins/shared/picture_ops.h"

using namespace caption_plugin;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

namespace {

// Needs at least width * height bytes, since the index y * width + x is not checked.
Bitmap mask(int width, int height, std::vector<std::uint8_t> bytes) {
    Bitmap m(width, height, PixelFormat::Gray8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.row(y)[x] = bytes[static_cast<std::size_t>(y * width + x)];
    return m;
}

std::vector<std::uint8_t> bytesOf(const Bitmap& m) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) out.push_back(m.row(y)[x]);
    return out;
}

}  // namespace

TEST(PictureOps, WriteExSkipsBytesEqualToTheFirstAndClips) {
    const Bitmap source = mask(2, 2, {7, 9, 7, 3});
    Bitmap destination = mask(3, 2, {1, 1, 1, 1, 1, 1});
    WriteEx(source.view(), destination.view(), {2, 0});
    EXPECT_EQ(bytesOf(destination), (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1}));  // 9, 3 outside
    // One column further left, 9 and 3 land in column 2, while both 7s, equal to the first source
    // byte, leave column 1 at 1.
    WriteEx(source.view(), destination.view(), {1, 0});
    EXPECT_EQ(bytesOf(destination), (std::vector<std::uint8_t>{1, 1, 9, 1, 1, 3}));
}

TEST(PictureOps, WriteEx24OrsTheBlueBytesThatDifferFromTheKey) {
    Bitmap coverage(2, 1, PixelFormat::Bgr24);
    coverage.row(0)[0] = 0;     // the key
    coverage.row(0)[3] = 0x0F;  // blue of pixel 1
    coverage.row(0)[4] = 0xFF;  // green is ignored
    // Starting from 0xF0 tells an OR from a copy: 0xF0 | 0x0F is 0xFF, where a copy would leave
    // 0x0F.
    Bitmap destination = mask(2, 1, {0xF0, 0xF0});
    WriteEx24(coverage.view(), destination.view(), {0, 0});
    EXPECT_EQ(bytesOf(destination), (std::vector<std::uint8_t>{0xF0, 0xFF}));
}

TEST(PictureOps, PICCopyEXCopiesFromTheSourceCornerToThePoint) {
    const Bitmap source = mask(3, 2, {1, 2, 3, 4, 5, 6});
    Bitmap destination = mask(4, 3, std::vector<std::uint8_t>(12, 0));
    PICCopyEX(destination.view(), source.view(), 2, 2, {3, 1});  // one column fits
    EXPECT_EQ(bytesOf(destination),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4}));
    // The row count comes before the column count: 1 row of 3 columns at x = -1 loses its first
    // byte and puts 2 and 3 into columns 0 and 1.
    PICCopyEX(destination.view(), source.view(), 1, 3, {-1, 0});
    EXPECT_EQ(bytesOf(destination),
              (std::vector<std::uint8_t>{2, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4}));
}

TEST(PictureOps, FillsAndBlueBytes) {
    Bitmap picture(2, 2, PixelFormat::Bgr24);
    FillColor(picture.view(), platform::gdi::rgb(10, 20, 30));
    EXPECT_EQ(picture.row(1)[3], 30);
    EXPECT_EQ(picture.row(1)[4], 20);
    EXPECT_EQ(picture.row(1)[5], 10);
    Bitmap blue(3, 3, PixelFormat::Gray8);
    // The 9s show that the part of the destination the picture does not cover is set to 0, not
    // kept.
    FillColorEx(blue.view(), 9);
    BlueBytes(picture.view(), blue.view());
    EXPECT_EQ(bytesOf(blue), (std::vector<std::uint8_t>{30, 30, 0, 30, 30, 0, 0, 0, 0}));
    // Placed elsewhere, clipped to the destination.
    picture.row(0)[0] = 7;
    BlueBytes(picture.view(), blue.view(), {2, 1});
    EXPECT_EQ(bytesOf(blue), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 7, 0, 0, 30}));
    BlueBytes(picture.view(), blue.view(), {-1, -1});
    EXPECT_EQ(bytesOf(blue), (std::vector<std::uint8_t>{30, 0, 0, 0, 0, 0, 0, 0, 0}));
    Bitmap empty;
    FillColor(empty.view(), 0);  // nothing to do, nothing touched
}

TEST(HostFrame, IsCopiedAsTwentyFourBitsAndNeverReleased) {
    auto grey = std::make_shared<platform::gdi::SharedBitmap>();
    grey->bitmap.reset(3, 2, PixelFormat::Gray8, platform::gdi::RowOrder::BottomUp);
    grey->bitmap.row(1)[2] = 77;
    common::PicCaptionParams params{40, platform::gdi::handles::add(grey), 1, 1, 1, 0};
    Bitmap frame;
    copyHostFrame(params, frame);
    ASSERT_EQ(frame.format(), PixelFormat::Bgr24);
    ASSERT_EQ(frame.width(), 3);
    ASSERT_EQ(frame.height(), 2);
    EXPECT_EQ(frame.row(1)[6], 77);
    EXPECT_EQ(frame.row(1)[8], 77);
    EXPECT_EQ(frame.row(0)[6], 0);
    EXPECT_NE(platform::gdi::handles::find(params.frame), nullptr);  // still the editor's
    platform::gdi::handles::remove(params.frame);
    // frame still holds the first copy here, so an empty result shows that an unknown handle
    // clears the target.
    copyHostFrame(params, frame);  // a handle no longer known
    EXPECT_TRUE(frame.empty());
}
