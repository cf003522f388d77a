/*
 * Checks that picture streams survive the trip through PictureStreamWriter and
 * PictureStreamReader, and that malformed streams are turned down. A stream holds 88-byte records,
 * chained by the byte offset in next, and raw pixel blocks that the records point at by offset.
 * The tests fill records by hand, put them and their blocks into a byte vector, and read them back
 * through MemoryStreamBytes; the last test goes through a file and through a window inside a
 * larger file. Offsets count from the start of the stream, so a change in record or block size
 * shifts the numbers used throughout.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/picture_stream.h"

using namespace common;
using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using platform::gdi::RowOrder;

namespace {

// Each byte depends on its row, its column and the seed, so swapped rows or a block read from the
// wrong offset show up in a comparison. With seed 1, row 0 starts 1, 2, 3 and row 1 starts at 8; a
// sum above 255 would wrap in the cast. Row padding is not written here.
Bitmap pattern(int w, int h, PixelFormat format, int seed, RowOrder order = RowOrder::TopDown) {
    Bitmap b(w, h, format, order);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * platform::gdi::bytesPerPixel(format); ++x)
            b.row(y)[x] = static_cast<std::uint8_t>(seed + 7 * y + x);
    return b;
}

// Size and format must agree first, because rowBytes and the row count come from a alone and are
// then applied to both. Row order is not compared, and padding is left out: a 5-pixel Bgr24 row
// compares 15 bytes.
bool samePixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format())
        return false;
    const int rowBytes = a.width() * platform::gdi::bytesPerPixel(a.format());
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), rowBytes) != 0) return false;
    return true;
}

// Every field set to a distinct value, so a round trip shows each one.
PicFrameRecord everyField(char type, char subKind) {
    PicFrameRecord r;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&r);
    // 13 is odd, so i * 13 + 1 modulo 256 repeats only after 256 bytes, and no two bytes of the
    // 88-byte record are equal. A shifted or dropped field then fails a later memcmp. The named
    // fields are set after this loop, which would otherwise overwrite them.
    for (std::size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    r.x = -10;
    r.y = -3;
    r.type = type;
    r.subKind = subKind;
    r.ramp = 'C';
    r.edgeFade = 'A';
    r.alpha = 100;
    r.bandAlpha = 60;
    r.shadowOpacity = 50;
    r.fadeAxis = 1;
    // Two 16-bit halves in one integer, 7 above 3, which makes 458755.
    r.packedSource = (7 << 16) | 3;
    return r;
}

// Runs readRecords over a stream in memory and returns whatever records it left, also after a
// failure. The outcome reaches the caller only through status; a test that passes null judges by
// the records alone.
std::vector<PicFrameRecord> readAll(const std::vector<std::uint8_t>& stream,
                                    platform::Status* status = nullptr) {
    MemoryStreamBytes bytes(stream);
    std::vector<PicFrameRecord> records;
    platform::Status s = PictureStreamReader(bytes).readRecords(records);
    if (status) *status = s;
    return records;
}

}  // namespace

TEST(PictureStream, EveryRecordTypeRoundTripsWithItsBlocks) {
    // One record of each type (D, E, F once per sub-kind), all pointing at
    // one image, mask, shadow mask and second picture written after them.
    const std::vector<std::pair<char, char>> kinds = {
        {'A', 0},   {'B', 0},   {'C', 0},   {'D', 'A'}, {'D', 'B'}, {'D', 'C'}, {'E', 'A'},
        {'E', 'B'}, {'E', 'C'}, {'F', 'A'}, {'F', 'B'}, {'F', 'C'}, {'G', 0}};
    const int n = static_cast<int>(kinds.size());
    const Bitmap image = pattern(5, 4, PixelFormat::Bgr24, 1);
    const Bitmap mask = pattern(5, 4, PixelFormat::Gray8, 2);
    const Bitmap shadow = pattern(6, 5, PixelFormat::Gray8, 3);
    const Bitmap second = pattern(5, 4, PixelFormat::Bgr24, 4);  // also the band: 5 x 4
    // The blocks start right behind the 13 records, at 13 * 88 = 1144. The image takes 5 * 4 * 3 =
    // 60 bytes, the mask 20, the shadow mask 6 * 5 = 30 and the second picture 60, which gives the
    // offsets base + 60, base + 80 and base + 110 below and the end at base + 170.
    const std::int32_t base = n * kFrameRecordSize;

    std::vector<PicFrameRecord> written;
    std::vector<std::uint8_t> stream;
    PictureStreamWriter writer(stream);
    for (int i = 0; i < n; ++i) {
        PicFrameRecord r = everyField(kinds[i].first, kinds[i].second);
        r.width = 5;
        r.height = 4;
        r.imageOffset = base;
        r.maskOffset = base + 60;
        r.shadowWidth = 6;
        r.shadowHeight = 5;
        r.shadowMaskOffset = base + 80;
        r.secondOffset = base + 110;
        r.areaWidth = 5;
        r.areaHeight = 4;
        // Links are byte offsets, not indexes: record 0 gets 88, record 1 gets 176, and record 12
        // gets kLastRecord to end the chain.
        r.next = i + 1 < n ? (i + 1) * kFrameRecordSize : kLastRecord;
        ASSERT_EQ(writer.offset(), i * kFrameRecordSize);
        ASSERT_TRUE(writer.writeRecord(r));
        written.push_back(r);
    }
    // This order must match the offsets already stored in the records, since a block lands
    // wherever the writer currently stands.
    for (const Bitmap* b : {&image, &mask, &shadow, &second})
        ASSERT_TRUE(writer.writeBlock(b->view()));
    EXPECT_EQ(writer.offset(), base + 170);
    ASSERT_EQ(stream.size(), static_cast<std::size_t>(base + 170));

    platform::Status status = platform::Status::success();
    const auto records = readAll(stream, &status);
    ASSERT_TRUE(status) << status.message();
    ASSERT_EQ(records.size(), written.size());
    MemoryStreamBytes bytes(stream);
    PictureStreamReader reader(bytes);
    for (int i = 0; i < n; ++i) {
        // The whole record is compared, so fields that its type does not use must come back
        // unchanged too.
        EXPECT_EQ(std::memcmp(&records[i], &written[i], sizeof(PicFrameRecord)), 0) << i;
        const RecordBlocks blocks = blocksOf(records[i]);
        Bitmap read;
        ASSERT_TRUE(reader.readBlock(*blocks.image, read));
        EXPECT_TRUE(samePixels(read, image));
        const char kind = records[i].type;
        const char sub = records[i].subKind;
        // A, C and G carry a mask, D, E and F carry one unless the sub-kind is B, and type B has
        // none.
        const bool hasMask = kind == 'A' || kind == 'C' || kind == 'G' ||
                             ((kind == 'D' || kind == 'E' || kind == 'F') && sub != 'B');
        ASSERT_EQ(blocks.mask.has_value(), hasMask) << i;
        if (hasMask) {
            ASSERT_TRUE(reader.readBlock(*blocks.mask, read));
            EXPECT_TRUE(samePixels(read, mask));
        }
        // Testing sub alone is enough because the table pairs sub-kind C only with D, E and F. For
        // a type B record the reader ignores sub-kind C, as UnusedFieldsMayHoldAnything shows.
        ASSERT_EQ(blocks.shadowMask.has_value(), kind == 'C' || sub == 'C') << i;
        if (blocks.shadowMask) {
            ASSERT_TRUE(reader.readBlock(*blocks.shadowMask, read));
            EXPECT_TRUE(samePixels(read, shadow));
        }
        ASSERT_EQ(blocks.secondImage.has_value(), kind == 'G');
        ASSERT_EQ(blocks.bandImage.has_value(), kind == 'E');
        // The pointers lead to optionals, so *other tells whether there is a block and **other is
        // the block. At most one is set, as one belongs to G and the other to E. Both must equal
        // second, because secondOffset points at it and the area is 5 x 4 like the picture.
        for (auto* other : {&blocks.secondImage, &blocks.bandImage}) {
            if (!*other) continue;
            ASSERT_TRUE(reader.readBlock(**other, read));
            EXPECT_TRUE(samePixels(read, second));
        }
    }
}

TEST(PictureStream, ChainMayInterleaveRecordsAndBlocks) {
    // Two segments, each its records then its block; the second segment's
    // records come after the first segment's block.
    std::vector<std::uint8_t> stream;
    PictureStreamWriter writer(stream);
    const Bitmap first = pattern(2, 2, PixelFormat::Bgr24, 10);
    const Bitmap second = pattern(2, 2, PixelFormat::Bgr24, 20);
    PicFrameRecord r{};
    r.type = 'B';
    r.width = r.height = 2;
    r.imageOffset = kFrameRecordSize;
    // The first record ends at 88 and its 2 x 2 Bgr24 block takes 12 bytes, so the second record
    // starts at 100.
    r.next = kFrameRecordSize + 12;
    ASSERT_TRUE(writer.writeRecord(r));
    ASSERT_TRUE(writer.writeBlock(first.view()));
    // Computed before writeRecord, while offset() is still 100, the start of this record: its
    // block follows at 100 + 88 = 188. After the write, offset() would already include the record.
    r.imageOffset = writer.offset() + kFrameRecordSize;
    r.next = kLastRecord;
    r.x = 9;
    ASSERT_TRUE(writer.writeRecord(r));
    ASSERT_TRUE(writer.writeBlock(second.view()));

    const auto records = readAll(stream);
    ASSERT_EQ(records.size(), 2u);
    // Only the second record has x = 9, so the reader did follow the link across the first block.
    EXPECT_EQ(records[1].x, 9);
    MemoryStreamBytes bytes(stream);
    Bitmap read;
    ASSERT_TRUE(PictureStreamReader(bytes).readBlock(*blocksOf(records[1]).image, read));
    EXPECT_TRUE(samePixels(read, second));
}

// A row has 3 * 3 = 9 pixel bytes in a stride of 12, so two rows take 24 bytes in the bitmap but
// 18 in the stream. Bottom-up bitmaps keep the lowest row first in memory; the stream must still
// begin with row(0).
TEST(PictureStream, WriterStoresRowsTopFirstUnpaddedFromAnyRowOrder) {
    const Bitmap bottomUp = pattern(3, 2, PixelFormat::Bgr24, 5, RowOrder::BottomUp);  // stride 12
    std::vector<std::uint8_t> stream;
    PictureStreamWriter writer(stream);
    ASSERT_TRUE(writer.writeBlock(bottomUp.view()));
    ASSERT_EQ(stream.size(), 18u);
    EXPECT_EQ(std::memcmp(stream.data(), bottomUp.row(0), 9), 0);
    EXPECT_EQ(std::memcmp(stream.data() + 9, bottomUp.row(1), 9), 0);
}

// One bare record without any block is a valid stream. Width and height stay 0 from the
// initialiser, so the offset 123456, far beyond the 88 bytes present, must not count as an error.
TEST(PictureStream, OneFrameTitleAndZeroSizedPictures) {
    PicFrameRecord r{};
    r.type = 'A';
    r.next = kLastRecord;
    r.imageOffset = r.maskOffset = 123456;  // nothing is read for a 0 x 0 picture
    std::vector<std::uint8_t> stream(sizeof r);
    std::memcpy(stream.data(), &r, sizeof r);
    platform::Status status = platform::Status::success();
    EXPECT_EQ(readAll(stream, &status).size(), 1u);
    EXPECT_TRUE(status) << status.message();
}

// readLogo takes the record at offset 0 and loads its image and mask without walking the chain or
// choosing blocks by type. The image has 3 * 2 * 3 = 18 bytes and the mask 6, so the stream is 88
// + 18 + 6 = 112 bytes long.
TEST(PictureStream, LogoIsReadThroughItsFirstRecordOnly) {
    std::vector<std::uint8_t> stream;
    PictureStreamWriter writer(stream);
    const Bitmap image = pattern(3, 2, PixelFormat::Bgr24, 30);
    const Bitmap mask = pattern(3, 2, PixelFormat::Gray8, 40);
    PicFrameRecord r{};
    r.type = 'Z';   // whatever its type
    r.next = 5000;  // and whatever its link
    r.x = 12;
    r.y = -4;
    r.alpha = 80;
    r.width = 3;
    r.height = 2;
    r.imageOffset = kFrameRecordSize;
    r.maskOffset = kFrameRecordSize + 18;
    ASSERT_TRUE(writer.writeRecord(r));
    ASSERT_TRUE(writer.writeBlock(image.view()));
    ASSERT_TRUE(writer.writeBlock(mask.view()));

    MemoryStreamBytes bytes(stream);
    LogoPicture logo;
    ASSERT_TRUE(PictureStreamReader(bytes).readLogo(logo));
    EXPECT_EQ(logo.record.x, 12);
    EXPECT_EQ(logo.record.alpha, 80);
    EXPECT_TRUE(samePixels(logo.image, image));
    EXPECT_TRUE(samePixels(logo.mask, mask));

    stream.resize(stream.size() - 1);  // the mask's last byte is missing
    MemoryStreamBytes cut(stream);
    // The mask needs bytes 106 to 111 and the stream now ends with byte 110, so reading fails
    // although the record and the image are still whole.
    EXPECT_FALSE(PictureStreamReader(cut).readLogo(logo));
}

TEST(PictureStream, HostileStreamsAreRefused) {
    // A valid one-record 'C' title with a 2 x 2 image, mask and shadow mask;
    // each case spoils one thing.
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*spoil)(PicFrameRecord& first, std::vector<std::uint8_t>& tail);
    };
    // Unspoiled, the record fills bytes 0 to 87, the image 88 to 99, the mask 100 to 103 and the
    // shadow mask 104 to 107. A next of 88 lies inside these 108 bytes but leaves only 20, too few
    // for a record. The image offset 97 puts the image's end at 109, one byte too far. Mask offset
    // 0x7fffffff plus 4 exceeds a signed 32-bit integer, so a bounds check must not wrap there.
    const Case cases[] = {
        {"next outside", [](PicFrameRecord& r, auto&) { r.next = 1 << 30; }},
        {"next negative", [](PicFrameRecord& r, auto&) { r.next = -88; }},
        {"next in the last bytes", [](PicFrameRecord& r, auto&) { r.next = 88; }},
        {"loop to itself", [](PicFrameRecord& r, auto&) { r.next = 0; }},
        {"width too large", [](PicFrameRecord& r, auto&) { r.width = 16385; }},
        {"height negative", [](PicFrameRecord& r, auto&) { r.height = -1; }},
        {"huge size", [](PicFrameRecord& r, auto&) { r.width = r.height = 16384; }},
        {"image outside", [](PicFrameRecord& r, auto&) { r.imageOffset = 1 << 20; }},
        {"image offset negative", [](PicFrameRecord& r, auto&) { r.imageOffset = -4; }},
        {"image past the end",
         [](PicFrameRecord& r, auto&) { r.imageOffset = 88 + 12 + 4 + 4 - 11; }},
        {"mask outside", [](PicFrameRecord& r, auto&) { r.maskOffset = 0x7fffffff; }},
        {"shadow too large", [](PicFrameRecord& r, auto&) { r.shadowWidth = 20000; }},
        {"shadow outside", [](PicFrameRecord& r, auto&) { r.shadowMaskOffset = 200; }},
        {"stream cut", [](PicFrameRecord&, auto& tail) { tail.resize(tail.size() - 1); }},
    };
    for (const Case& c : cases) {
        PicFrameRecord r{};
        r.type = 'C';
        r.width = r.height = 2;
        r.shadowWidth = r.shadowHeight = 2;
        r.imageOffset = 88;
        r.maskOffset = 100;
        r.shadowMaskOffset = 104;
        r.next = kLastRecord;
        std::vector<std::uint8_t> tail(12 + 4 + 4, 1);
        // Has to run before the stream is assembled, since the record and the tail are copied into
        // it below.
        c.spoil(r, tail);
        std::vector<std::uint8_t> stream(sizeof r + tail.size());
        std::memcpy(stream.data(), &r, sizeof r);
        std::copy(tail.begin(), tail.end(), stream.begin() + sizeof r);
        platform::Status status = platform::Status::success();
        // A chain that fails anywhere yields no records, not even those read before the fault was
        // found.
        EXPECT_TRUE(readAll(stream, &status).empty()) << c.what;
        EXPECT_FALSE(status) << c.what;
        EXPECT_FALSE(status.message().empty());
    }
}

TEST(PictureStream, LoopsAndShortStreamsAreRefused) {
    // Nothing, a single byte, and one byte less than a record.
    for (std::size_t size : {0u, 1u, 87u}) {
        platform::Status status = platform::Status::success();
        readAll(std::vector<std::uint8_t>(size, 0xff), &status);
        EXPECT_FALSE(status) << size;
    }
    // Two records pointing at each other.
    PicFrameRecord a{}, b{};
    a.type = b.type = 'A';
    // Both links lead to complete records inside the 176 bytes and both pictures are 0 x 0, so the
    // loop is the only reason to refuse. Comparing a link with its own record would not find it: 0
    // leads to 88, and 88 back to 0.
    a.next = 88;
    b.next = 0;
    std::vector<std::uint8_t> stream(176);
    std::memcpy(stream.data(), &a, 88);
    std::memcpy(stream.data() + 88, &b, 88);
    platform::Status status = platform::Status::success();
    EXPECT_TRUE(readAll(stream, &status).empty());
    EXPECT_FALSE(status);
}

TEST(PictureStream, UnusedFieldsMayHoldAnything) {
    // Sub-kind 'B' draws no mask; an unknown type draws nothing at all.
    for (auto [type, sub] : {std::pair{'D', 'B'}, std::pair{'Q', 'A'}, std::pair{'B', 'C'}}) {
        PicFrameRecord r{};
        r.type = type;
        r.subKind = sub;
        r.width = r.height = 1;
        r.imageOffset = 88;
        // A type C record is refused for a negative image offset or an oversized shadow. Values
        // like these must pass here, because the types in this loop do not use the fields.
        r.maskOffset = r.shadowMaskOffset = r.secondOffset = -12345;
        r.shadowWidth = r.areaWidth = 999999;
        r.next = kLastRecord;
        // 88 bytes of record and the 3 bytes of a 1 x 1 Bgr24 image.
        std::vector<std::uint8_t> stream(91);
        std::memcpy(stream.data(), &r, 88);
        platform::Status status = platform::Status::success();
        EXPECT_EQ(readAll(stream, &status).size(), 1u) << type << sub;
        EXPECT_TRUE(status) << status.message();
    }
}

TEST(PictureStream, FilesAndPictureStoreWindows) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "stream_files";
    // Clears what an earlier run may have left, so the paths expected to be missing at the end
    // really are.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "title.pic";

    std::vector<std::uint8_t> stream;
    {
        PictureStreamWriter memory(stream);
        PicFrameRecord r{};
        r.type = 'B';
        r.width = r.height = 1;
        r.imageOffset = 88;
        r.next = kLastRecord;
        ASSERT_TRUE(memory.writeRecord(r));
        const Bitmap pixel = pattern(1, 1, PixelFormat::Bgr24, 50);
        ASSERT_TRUE(memory.writeBlock(pixel.view()));
    }
    PictureStreamWriter file;
    ASSERT_TRUE(file.create(path));
    PicFrameRecord first;
    std::memcpy(&first, stream.data(), 88);
    ASSERT_TRUE(file.writeRecord(first));
    const Bitmap pixel = pattern(1, 1, PixelFormat::Bgr24, 50);
    ASSERT_TRUE(file.writeBlock(pixel.view()));
    // Closed and checked before the file is opened for reading, so the reader meets a finished
    // stream.
    ASSERT_TRUE(file.close());

    FileStreamBytes whole;
    ASSERT_TRUE(whole.open(path));
    std::vector<PicFrameRecord> records;
    ASSERT_TRUE(PictureStreamReader(whole).readRecords(records));
    EXPECT_EQ(records.size(), 1u);

    // The same stream stored at offset 7 of a picture store.
    const auto store = folder / "doc.PIC";
    {
        // The scope closes this ofstream before ::open runs, so the bytes are in the file by then:
        // 7 in front, the 91-byte stream and 5 behind, 103 in all.
        std::ofstream out(store, std::ios::binary);
        out << "1234567";
        out.write(reinterpret_cast<const char*>(stream.data()), stream.size());
        out << "after";
    }
    const int fd = ::open(store.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FileStreamBytes window;
    // Offsets in the records count from the start of the window, so the image at 88 comes from
    // byte 95 of the file.
    ASSERT_TRUE(window.openWindow(fd, 7, static_cast<std::int64_t>(stream.size())));
    ASSERT_TRUE(PictureStreamReader(window).readRecords(records));
    Bitmap read;
    ASSERT_TRUE(PictureStreamReader(window).readBlock(*blocksOf(records[0]).image, read));
    EXPECT_TRUE(samePixels(read, pixel));
    // A window that claims more than the file holds ends at the file's end.
    ASSERT_TRUE(window.openWindow(fd, 7, 1 << 20));
    // From offset 7 the file has 103 - 7 = 96 bytes left, which is 91 + 5. A start beyond the end,
    // such as 1000, is an error and not an empty window.
    EXPECT_EQ(window.sizeBytes(), static_cast<std::int64_t>(stream.size()) + 5);
    EXPECT_FALSE(window.openWindow(fd, 1000, 10));
    ::close(fd);

    EXPECT_FALSE(whole.open(folder / "missing"));
    // create makes no parent folders, so it fails below a folder that does not exist.
    EXPECT_FALSE(file.create(folder / "no" / "such" / "folder"));
}
