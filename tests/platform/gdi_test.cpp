/*
 * Pins down how pictures are laid out in memory and on disk, and checks handle lookup and region
 * unions on their own. The file tests fill their pictures through row(), which hides storage order
 * and stride, so equal pixel values must give equal files whatever the layout in memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/handle_table.h"
#include "platform/gdi/region.h"

using namespace platform::gdi;

TEST(Bitmap, DefaultStrideIsTheDibLineSize) {
    // 641 pixels of 3 bytes take 1923 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(dibLineSize(24, 641), 1924);
    EXPECT_EQ(dibLineSize(15, 3), 8);
    // Counting 15 bits a pixel would give 60 bytes here, already a multiple of 4, so this width
    // tells the two apart.
    EXPECT_EQ(dibLineSize(15, 32), 64);  // stored in 16 bits
    EXPECT_EQ(dibLineSize(8, 1), 4);
    EXPECT_EQ(Bitmap(5, 2, PixelFormat::Bgr24).strideBytes(), 16);
    EXPECT_EQ(Bitmap(5, 2, PixelFormat::Gray8).strideBytes(), 8);
    // An explicit stride is kept as given, without rounding to 4, but one below the 15 bytes that
    // five Bgr24 pixels need is refused.
    EXPECT_EQ(Bitmap(5, 2, PixelFormat::Gray8, RowOrder::TopDown, 5).strideBytes(), 5);
    EXPECT_THROW(Bitmap(5, 2, PixelFormat::Bgr24, RowOrder::TopDown, 14), std::invalid_argument);
}

TEST(Bitmap, RowsCountFromTheTopInEitherStorageOrder) {
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
        Bitmap b(2, 3, PixelFormat::Gray8, order);
        b.row(0)[0] = 10;
        b.row(2)[1] = 30;
        // Two gray pixels are padded to a stride of 4. Stored bottom-up, row 0 therefore starts at
        // byte 8 and row 2 at byte 0, which puts its second pixel at byte 1.
        const std::size_t firstStored = order == RowOrder::TopDown ? 0 : 2 * 4;
        const std::size_t lastStored = order == RowOrder::TopDown ? 2 * 4 + 1 : 1;
        EXPECT_EQ(b.bits()[firstStored], 10);
        EXPECT_EQ(b.bits()[lastStored], 30);
        EXPECT_EQ(b.view().pixel(1, 2)[0], 30);
    }
}

TEST(HandleTable, SharesBitmapsByHandle) {
    auto shared = std::make_shared<SharedBitmap>();
    shared->bitmap.reset(4, 4, PixelFormat::Bgr24);
    HBITMAP h = handles::add(shared);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(handles::find(h), shared);
    EXPECT_EQ(handles::find(0), nullptr);
    // Only the table's entry goes: the test's own pointer keeps the bitmap alive, so it can be
    // added again below under another handle.
    handles::remove(h);
    EXPECT_EQ(handles::find(h), nullptr);
    EXPECT_NE(handles::add(shared), h);  // handles are not reused at once
}

TEST(Region, IsTheUnionOfItsRectangles) {
    Region r(Rect{0, 0, 2, 1});
    r.unite(Rect{5, 5, 5, 9});  // empty: ignored
    r.unite(Region(Rect{1, 1, 3, 2}));
    EXPECT_EQ(r.rects().size(), 2u);
    EXPECT_TRUE(r.contains(1, 0));
    EXPECT_TRUE(r.contains(2, 1));
    // Right and bottom edges are exclusive: x = 2 is just past the first rectangle, while the
    // second covers it one row further down.
    EXPECT_FALSE(r.contains(2, 0));
    EXPECT_FALSE(r.contains(0, 1));
    EXPECT_FALSE(r.contains(5, 5));
}

// The whole file of a 3 x 2 picture: the headers, then the rows bottom-up,
// each padded with zeros to 4 bytes, whatever the picture's row order and
// stride.
TEST(BmpFile, WritesTheHeadersAndPaddedRowsBottomUp) {
    // The file size of 78 is 54 bytes of headers plus two rows of 12; the later 24 is the size of
    // the rows alone.
    std::vector<std::uint8_t> golden = {'B', 'M', 78, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0,
                                        0,   40,  0,  0, 0, 3, 0, 0, 0,  2, 0,  0, 0,
                                        1,   0,   24, 0, 0, 0, 0, 0, 24, 0, 0,  0};
    golden.resize(54, 0);
    // Row 1 comes first because the file is stored bottom-up. Its bytes run from 17 to 25, those
    // of row 0 from 1 to 9, and three zeros fill each row up to 12.
    for (int y : {1, 0}) {
        for (int x = 0; x < 9; ++x) golden.push_back(static_cast<std::uint8_t>(y * 16 + x + 1));
        golden.insert(golden.end(), 3, 0);
    }
    // Strides of 16 and 13 differ from the file's 12, so a writer that copied the pixel buffer
    // whole would fail here.
    for (auto [order, stride] : {std::pair{RowOrder::TopDown, 0},
                                 {RowOrder::BottomUp, 0},
                                 {RowOrder::BottomUp, 16},
                                 {RowOrder::TopDown, 13}}) {
        Bitmap picture(3, 2, PixelFormat::Bgr24, order, stride);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
                picture.row(y)[x] = static_cast<std::uint8_t>(y * 16 + x + 1);
        auto path = std::filesystem::temp_directory_path() /
                    ("velluminar_gdi_golden_" + std::to_string(::getpid()) + ".bmp");
        ASSERT_TRUE(writeBmp24(path, picture).ok());
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes, golden) << "stride " << stride;
        std::filesystem::remove(path);
    }
}

TEST(BmpFile, RoundTripsA24BitPicture) {
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
        Bitmap picture(3, 2, PixelFormat::Bgr24, order);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x) picture.row(y)[x] = static_cast<std::uint8_t>(y * 16 + x);
        auto path = std::filesystem::temp_directory_path() / "velluminar_gdi_test.bmp";
        ASSERT_TRUE(writeBmp24(path, picture).ok());
        EXPECT_EQ(std::filesystem::file_size(path), 14u + 40u + 2u * 12u);
        auto back = readBmp24(path);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->width(), 3);
        ASSERT_EQ(back->height(), 2);
        // Only the 9 pixel bytes are compared, row by row from the top, so neither padding nor the
        // storage order of the picture read back matters.
        for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(back->row(y), picture.row(y), 9)) << y;
        std::filesystem::remove(path);
        EXPECT_FALSE(readBmp24(path));
    }
}
