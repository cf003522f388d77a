/*
 * Checks how TempAvi reads the index tables of a temporary AVI and how FrameExport turns its
 * frames into BMP files. Each test has AviBuilder write a small file from chunk plans, sometimes
 * patches single fields at fixed offsets, then opens it and compares tables, pixels or file names.
 * A frame is found in two steps, first its chunk and then its entry, whose offset counts from that
 * chunk's base offset. Frames and entries count from 0, but chunk() and the argument of excel()
 * count from 1, with 0 as the answer for no chunk.
 */
#include "tools/framedump/temp_avi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "tests/support/editor_fixture.h"
#include "tests/tools/avi_builder.h"
#include "tools/framedump/frame_export.h"

namespace {

using framedump::AviinitResult;
using framedump::FrameExport;
using framedump::TempAvi;
using tools_tests::AviBuilder;
using tools_tests::ChunkPlan;

// Frame `number`'s rows of 3 x 2 pixels: different in every frame and every
// position, the rows' padding 0.
std::vector<std::uint8_t> pattern(const AviBuilder& builder, int number) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(builder.frameBytes()));
    // Rows are 12 bytes, 9 of pixels and 3 of padding, so this fits only pictures 3 pixels wide.
    // The cast keeps the low 8 bits: byte 0 of frame 9 is 279 + 1 = 280, stored as 24.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (i % 12 < 9) bytes[i] = static_cast<std::uint8_t>(number * 31 + static_cast<int>(i) + 1);
    return bytes;
}

// Skips the 14-byte file header and the 40-byte info header that come before the pixels of a
// 24-bit BMP. A missing or shorter file gives an empty vector, so the comparison fails instead of
// reading out of range.
std::vector<std::uint8_t> bmpPixels(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.size() < 54 ? std::vector<std::uint8_t>{}
                             : std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end());
}

class TempAviTest : public EditorSandbox {
protected:
    // 3 + 2 frames of 3 x 2; the second chunk's frames count from a base
    // offset of their own.
    std::vector<ChunkPlan> twoChunks() const {
        // Each plan gives the index position, the base offset, the position of the first frame and
        // the frames. In the second chunk the first entry is 8192 - 8000 = 192, which would lead
        // elsewhere if it were added to the chunk's own position, 4096.
        return {{1024, 2048, 2056, {pattern(builder, 0), pattern(builder, 1), pattern(builder, 2)}},
                {4096, 8000, 8192, {pattern(builder, 3), pattern(builder, 4)}}};
    }
    std::filesystem::path file() const { return folder() / "$temp.avi"; }

    AviBuilder builder{3, 2};
};

TEST_F(TempAviTest, TwoChunksAreReadFromTheirOwnBaseOffsets) {
    builder.write(file(), twoChunks());
    TempAvi avi;
    ASSERT_EQ(avi.Aviinit(file()), AviinitResult::Ok);
    EXPECT_EQ(avi.frameCount(), 5);
    EXPECT_EQ(avi.videoFormat().width, 3);
    EXPECT_EQ(avi.videoFormat().height, 2);
    ASSERT_EQ(avi.chunkCount(), 2);
    EXPECT_EQ(avi.chunk(1).offset, 1024u);
    EXPECT_EQ(avi.chunk(2).baseOffset, 8000u);
    const int chunkOf[] = {0, 1, 1, 1, 2, 2, 0};  // excel of 1-based frame numbers 0..6
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(avi.excel(n), chunkOf[n]) << "frame " << n;
    // Entry 3 is the fourth frame, the first of chunk 2.
    EXPECT_EQ(avi.entry(3).offset, 192u);
    EXPECT_EQ(avi.entry(3).size, 24u);

    FrameExport frames;
    ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
    const std::string prefix = (folder() / "name").string();
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(frames.readFrame(n));
        // Five frames end at number 4, hence the single digit passed to bmpName.
        ASSERT_TRUE(frames.saveFrame(prefix, n));
        // The BMP holds the frame's rows exactly as the AVI stores them.
        EXPECT_EQ(bmpPixels(framedump::bmpName(prefix, n, 1)), pattern(builder, n)) << n;
    }
    // Frames run from 0 to 4, so 5 is the first number refused.
    EXPECT_FALSE(frames.readFrame(5));
}

TEST_F(TempAviTest, ChunksPastThreeAndFourGigabytesAreReached) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    // 3 GiB no longer fits a signed 32-bit offset and 5 GiB no longer fits an unsigned one. The
    // third base lies 16 bytes before its chunk, so the entry there is 64 + 16 = 80.
    builder.write(file(), {{1024, 1024, 2048, {pattern(builder, 0)}},
                           {3 * kGiB, 3 * kGiB, 3 * kGiB + 4096, {pattern(builder, 1)}},
                           {5 * kGiB, 5 * kGiB - 16, 5 * kGiB + 64, {pattern(builder, 2)}}});
    FrameExport frames;
    ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
    ASSERT_EQ(frames.frameCount(), 3);
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(frames.readFrame(n)) << n;
        const auto& picture = frames.picture();
        EXPECT_EQ(std::vector<std::uint8_t>(picture.bits(), picture.bits() + picture.sizeBytes()),
                  pattern(builder, n))
            << n;
    }
}

TEST_F(TempAviTest, DamagedFilesAreRefusedWithEmptyTables) {
    using Damage = std::function<void(const std::filesystem::path&)>;
    auto at32 = [](std::uint64_t offset, std::uint32_t value) -> Damage {
        // Captures by value, because the returned function runs long after the arguments of at32
        // are gone.
        return [=](const std::filesystem::path& p) { AviBuilder::patch32(p, offset, value); };
    };
    auto text = [](std::uint64_t offset, const char* value) -> Damage {
        return [=](const std::filesystem::path& p) { AviBuilder::patchText(p, offset, value); };
    };
    constexpr std::uint64_t super = AviBuilder::kSuperIndex;
    // The chunk's index starts at 1024 with a 32-byte header; its 8-byte entries follow, offset
    // first and size 4 bytes later.
    constexpr std::uint64_t firstEntry = 1024 + 32;
    // Each case changes one thing in a good file of 3 + 2 frames. TooLong is for numbers above the
    // table limits: 26 chunks, 10,001 frames, or a first chunk claiming 9,999, which with the
    // second's 2 makes 10,001. Numbers within the limits that the file does not bear out are
    // Malformed: 6 frames where the chunks hold 5, 4 frames in a chunk with 3 entries, or a
    // 25-byte frame in a 24-byte picture. Setting the upper half of a 64-bit offset to 1 moves it
    // on by 4 GiB, past the end.
    const struct {
        const char* name;
        Damage damage;
        AviinitResult expected;
    } cases[] = {
        {"not a RIFF file", text(0, "RIFX"), AviinitResult::Malformed},
        {"not an AVI", text(8, "WAVE"), AviinitResult::Malformed},
        {"no super index in reach", text(super, "junk"), AviinitResult::Malformed},
        {"not 24-bit", at32(184, 1 | 32u << 16), AviinitResult::Malformed},
        {"no width", at32(176, 0), AviinitResult::Malformed},
        {"compressed", at32(188, 0x47504A4D), AviinitResult::Malformed},
        {"no frames", at32(140, 0), AviinitResult::Malformed},
        {"no chunks", at32(super + 12, 0), AviinitResult::Malformed},
        {"not an index of indexes", at32(super + 8, 2 | 1u << 24), AviinitResult::Malformed},
        {"more chunks than the table", at32(super + 12, 26), AviinitResult::TooLong},
        {"chunks past the super index", at32(super + 12, 9), AviinitResult::Malformed},
        {"more frames than the table", at32(140, 10'001), AviinitResult::TooLong},
        {"chunk frames past the table", at32(super + 32 + 12, 9'999), AviinitResult::TooLong},
        {"frame count past the index", at32(140, 6), AviinitResult::Malformed},
        {"chunk frames past its entries", at32(super + 32 + 12, 4), AviinitResult::Malformed},
        {"chunk past the end", at32(super + 32, 0x7FFFFFF0), AviinitResult::Malformed},
        {"chunk past 4 GB", at32(super + 36, 1), AviinitResult::Malformed},
        {"not a standard index", text(1024, "junk"), AviinitResult::Malformed},
        {"not an index of chunks", at32(1024 + 8, 2 | 0u << 24), AviinitResult::Malformed},
        {"fewer entries in use than frames", at32(1024 + 12, 2), AviinitResult::Malformed},
        {"frame larger than the picture", at32(firstEntry + 4, 25), AviinitResult::Malformed},
        {"frame past the end", at32(firstEntry, 0x10000000), AviinitResult::Malformed},
        {"base offset past the end", at32(1024 + 24, 1), AviinitResult::Malformed},
        {"truncated", [](const std::filesystem::path& p) { ::truncate(p.c_str(), 200); },
         AviinitResult::Malformed},
        {"missing", [](const std::filesystem::path& p) { std::filesystem::remove(p); },
         AviinitResult::CannotOpen},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since the damage stays in the file and one case deletes it.
        builder.write(file(), twoChunks());
        c.damage(file());
        TempAvi avi;
        EXPECT_EQ(avi.Aviinit(file()), c.expected) << c.name;
        // A refusal must leave nothing half filled: even tables read before the fault was met have
        // to be empty again.
        EXPECT_EQ(avi.frameCount(), 0) << c.name;
        EXPECT_EQ(avi.chunkCount(), 0) << c.name;
        EXPECT_EQ(avi.excel(1), 0) << c.name;
    }
}

TEST_F(TempAviTest, KeyFrameFlagIsNotPartOfTheSize) {
    builder.write(file(), twoChunks());
    // The size field of entry 0 is at 1060. It becomes 0x80000018, and with the top bit masked off
    // the size is still 24.
    AviBuilder::patch32(file(), 1024 + 32 + 4, 0x80000000u | 24);
    FrameExport frames;
    ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
    EXPECT_EQ(frames.avi().entry(0).size, 24u);
    ASSERT_TRUE(frames.readFrame(0));
    EXPECT_EQ(frames.picture().bits()[0], pattern(builder, 0)[0]);
}

// The tables' limits are reached, not passed: 25 chunks of 10,000 frames in
// all are read to the last frame, wherever the super index lies in the 32
// bytes searched.
TEST_F(TempAviTest, TheTablesHoldTwentyFiveChunksOfTenThousandFrames) {
    std::vector<ChunkPlan> chunks;
    for (int k = 0; k < 25; ++k) {
        const std::uint64_t at = 4096 + static_cast<std::uint64_t>(k) * 16384;
        // The 32-byte header and 400 entries of 8 bytes take 3,232 bytes, and the frames follow
        // directly. Their 9,600 bytes end well before the next chunk, 16,384 further on.
        ChunkPlan chunk{at, at, at + 32 + 8 * 400, {}};
        for (int n = 0; n < 400; ++n) chunk.frames.push_back(pattern(builder, k * 400 + n));
        chunks.push_back(std::move(chunk));
    }
    // At 236 the four letters take bytes 236 to 239, the last place where they still fit; one byte
    // further is the refused case below.
    for (std::uint64_t at : {AviBuilder::kSuperIndex, std::uint64_t{236}}) {
        builder.superIndex = at;
        builder.write(file(), chunks);
        FrameExport frames;
        ASSERT_EQ(frames.open(file()), AviinitResult::Ok) << at;
        EXPECT_EQ(frames.frameCount(), 10'000);
        EXPECT_EQ(frames.avi().chunkCount(), 25);
        // The last frame is 10,000 for excel() but 9,999 for readFrame().
        EXPECT_EQ(frames.avi().excel(10'000), 25);
        ASSERT_TRUE(frames.readFrame(9'999));
        const auto& picture = frames.picture();
        EXPECT_EQ(std::vector<std::uint8_t>(picture.bits(), picture.bits() + picture.sizeBytes()),
                  pattern(builder, 9'999));
    }
    builder.superIndex = 237;  // "indx" no longer wholly inside the bytes searched
    builder.write(file(), chunks);
    EXPECT_EQ(TempAvi().Aviinit(file()), AviinitResult::Malformed);
}

// A frame shorter than the picture (a dropped frame) leaves the rest black;
// in a top-down format the first stored row is the picture's top row.
TEST_F(TempAviTest, FramesAreReadAsTheFormatLaysThemOut) {
    const std::vector<ChunkPlan> chunks = {
        {1024, 1024, 2048, {pattern(builder, 0), std::vector<std::uint8_t>(12, 0x55)}}};
    builder.write(file(), chunks);
    {
        FrameExport frames;
        ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
        // Frame 0 is read first so that the picture holds its pixels; if the short frame did not
        // clear the rest, the second row would still show them.
        ASSERT_TRUE(frames.readFrame(0));
        ASSERT_TRUE(frames.readFrame(1));
        std::vector<std::uint8_t> expected(24, 0);
        std::fill_n(expected.begin(), 12, 0x55);
        const auto& picture = frames.picture();
        EXPECT_EQ(std::vector<std::uint8_t>(picture.bits(), picture.bits() + picture.sizeBytes()),
                  expected);
    }
    builder.write(file(), chunks);
    // Offset 180 is the height. A negative height marks a top-down picture, so -2 means the same
    // two rows in the opposite order.
    AviBuilder::patch32(file(), 180, static_cast<std::uint32_t>(-2));
    FrameExport frames;
    ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
    const std::string prefix = (folder() / "name").string();
    ASSERT_TRUE(frames.readFrame(0));
    ASSERT_TRUE(frames.saveFrame(prefix, 0));
    const auto stored = pattern(builder, 0);
    // The saved BMP is bottom up, so the two stored rows of 12 bytes are expected to change
    // places.
    std::vector<std::uint8_t> bottomUp(stored.begin() + 12, stored.end());
    bottomUp.insert(bottomUp.end(), stored.begin(), stored.begin() + 12);
    EXPECT_EQ(bmpPixels(framedump::bmpName(prefix, 0, 1)), bottomUp);
}

TEST_F(TempAviTest, FilesAreNumberedWithTheDigitsOfTheLastFrame) {
    const struct {
        int frames;
        const char* first;
        const char* last;
    } cases[] = {{1, "name0.bmp", "name0.bmp"},
                 {10, "name0.bmp", "name9.bmp"},
                 {11, "name00.bmp", "name10.bmp"},
                 {250, "name000.bmp", "name249.bmp"}};
    for (const auto& c : cases) {
        // A folder for each case keeps the names of one count out of the listing of the next.
        const auto out = folder() / ("out" + std::to_string(c.frames));
        std::filesystem::create_directories(out);
        // Leaves room for 256 index entries before the first frame, enough for the largest case of
        // 250.
        ChunkPlan chunk{1024, 1024, 1024 + 32 + 8 * 256, {}};
        for (int n = 0; n < c.frames; ++n) chunk.frames.push_back(pattern(builder, n));
        builder.write(file(), {chunk});
        FrameExport frames;
        ASSERT_EQ(frames.open(file()), AviinitResult::Ok);
        const std::string prefix = (out / "name").string();
        for (int n = 0; n < frames.frameCount(); ++n) {
            ASSERT_TRUE(frames.readFrame(n));
            ASSERT_TRUE(frames.saveFrame(prefix, n));
        }
        // The set sorts as text. With equal digits that is also the order of the numbers, so begin
        // and rbegin are the first and last frame.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(static_cast<int>(names.size()), c.frames);
        EXPECT_EQ(*names.begin(), c.first);
        EXPECT_EQ(*names.rbegin(), c.last);
    }
}

TEST(FitsTables, TheFramesAndChunksOfTheTablesBound) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    constexpr std::uint64_t kPal = 720 * 3 * 576, kHd = 1920 * 3 * 1080;
    // The count and the bytes limit separately: 10,001 small frames fail on the count alone. With
    // 25 chunks of 1 GiB, 172 whole frames of 6,220,800 bytes fit in each, 4,300 in all, so 4,400
    // are too many.
    const struct {
        std::int64_t frames;
        std::uint64_t frameBytes;
        bool fits;
    } cases[] = {{10'000, kPal, true}, {10'001, kPal, false}, {10'000, 24, true},
                 {4'300, kHd, true},   {4'400, kHd, false},   {0, kHd, true}};
    for (const auto& c : cases)
        EXPECT_EQ(framedump::fitsTables(c.frames, c.frameBytes, kGiB), c.fits)
            << c.frames << " x " << c.frameBytes;
}

}  // namespace
