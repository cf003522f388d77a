// The .MFR codec: byte-exact round trips and hostile files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "editor/document/movie_frame_file.h"
#include "timing/timing_files_fixture.h"

using namespace timing;

namespace {

using MovieFrameFile = TimingFolder;

// Fills every byte of a table from a seeded generator, then puts valid values over the fields the
// reader checks: the count, and a textLength of 0 to 1,024 in each used record. The signature and
// the records past the count stay noise, so a round trip also shows that those bytes are carried
// along and never refused. The same seed gives the same table.
std::unique_ptr<MovieFrameTable> noisyTable(std::int32_t count, unsigned seed) {
    auto table = std::make_unique<MovieFrameTable>();
    std::mt19937 random(seed);
    auto* raw = reinterpret_cast<std::uint8_t*>(table.get());
    for (std::size_t i = 0; i < sizeof *table; ++i) raw[i] = static_cast<std::uint8_t>(random());
    table->count = count;
    for (std::int32_t n = 1; n <= count; ++n)
        table->record(n).textLength = static_cast<std::int32_t>(random() % 1025);
    return table;
}

// Takes the object's bytes as they lie in memory, so a comparison also covers the signature and
// the unused records, which a comparison by fields would pass over.
std::vector<std::uint8_t> imageOf(const MovieFrameTable& table) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&table);
    return {raw, raw + sizeof table};
}

TEST_F(MovieFrameFile, ReadAndSavedAgainGivesTheSameBytes) {
    for (std::int32_t count : {0, 3, kMovieRecords}) {
        const auto table = noisyTable(count, static_cast<unsigned>(count));
        const auto first = folder() / "first.mfr";
        ASSERT_TRUE(writeMovieFrameFile(first, *table));
        // The whole table is written whatever the count is: a 16-byte header and 2,048 records of
        // 1,040 bytes, 16 + 2,129,920.
        EXPECT_EQ(std::filesystem::file_size(first), 2'129'936u);
        EXPECT_EQ(bytesOf(first), imageOf(*table));

        auto read = std::make_unique<MovieFrameTable>();
        ASSERT_EQ(readMovieFrameFile(first, *read), FrameFileError::None) << count;
        const auto second = folder() / "second.mfr";
        ASSERT_TRUE(writeMovieFrameFile(second, *read));
        EXPECT_EQ(bytesOf(second), bytesOf(first)) << count;
    }
}

TEST_F(MovieFrameFile, FieldsLieAtTheirOffsets) {
    auto table = std::make_unique<MovieFrameTable>();
    std::memset(table.get(), 0, sizeof *table);
    std::memcpy(table->signature, kMovieFrameSignature, sizeof table->signature);
    table->count = 2;
    table->record(2).lineNumber = 2;
    table->record(2).textLength = 3;
    std::memcpy(table->record(2).text, "abc", 3);
    table->record(2).beginFrame = 0x01020304;
    table->record(2).endFrame = -2;
    const auto bytes = imageOf(*table);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), std::string("MovieFrame\0\0", 12));
    EXPECT_EQ(bytes[12], 2);
    // Records are numbered from 1, so record 2 starts one record past the header, at 1,056. Inside
    // it the line number is at 0, the length at 4, the text at 8, and the two frames follow the
    // 1,024 text bytes at 1,032 and 1,036.
    const std::size_t at = 16 + 1'040;
    EXPECT_EQ(bytes[at], 2);
    EXPECT_EQ(bytes[at + 4], 3);
    EXPECT_EQ(std::string(bytes.begin() + at + 8, bytes.begin() + at + 11), "abc");
    // The lowest byte comes first: 0x01020304 is stored as 4, 3, 2, 1, and -2 starts with 0xFE.
    EXPECT_EQ(bytes[at + 1'032], 4);
    EXPECT_EQ(bytes[at + 1'035], 1);
    EXPECT_EQ(bytes[at + 1'036], 0xFE);
}

TEST_F(MovieFrameFile, HostileFilesAreRefusedAndLeaveTheTableAsItWas) {
    struct Case {
        const char* what;
        std::size_t size;
        std::int32_t count;
        std::int32_t record;  // a used record to give `length`, 0 for none
        std::int32_t length;
        FrameFileError expected;
    };
    // Sizes are in bytes of the file. Three records need 16 + 3,120 = 3,136 bytes, so 3,135 is
    // refused and 3,136 is enough. The limits are tried from both sides: length 1,024 passes and
    // 1,025 does not.
    const Case cases[] = {
        {"header cut", 15, 0, 0, 0, FrameFileError::Truncated},
        {"negative count", kMovieFrameFileBytes, -1, 0, 0, FrameFileError::BadCount},
        {"count 2049", kMovieFrameFileBytes, 2'049, 0, 0, FrameFileError::BadCount},
        {"huge count", kMovieFrameFileBytes, INT_MAX, 0, 0, FrameFileError::BadCount},
        {"records cut", 16 + 1'040 * 3 - 1, 3, 0, 0, FrameFileError::Truncated},
        {"negative length", kMovieFrameFileBytes, 3, 2, -1, FrameFileError::BadCharacter},
        {"length 1025", kMovieFrameFileBytes, 3, 3, 1'025, FrameFileError::BadCharacter},
        {"count 2048, length 1024", kMovieFrameFileBytes, 2'048, 2'048, 1'024,
         FrameFileError::None},
        {"short but whole", 16 + 1'040 * 3, 3, 1, 1'024, FrameFileError::None},
    };
    for (const Case& c : cases) {
        auto file = std::make_unique<MovieFrameTable>();
        std::memset(file.get(), 0, sizeof *file);
        file->count = c.count;
        if (c.record > 0) file->record(c.record).textLength = c.length;
        const auto path = folder() / "hostile.mfr";
        writeBytes(path, file.get(), c.size);

        // The table holds noise before the read, so a refused file that had changed even one byte
        // would show in the comparison.
        const auto before = noisyTable(9, 1);
        auto table = std::make_unique<MovieFrameTable>(*before);
        EXPECT_EQ(readMovieFrameFile(path, *table), c.expected) << c.what;
        const bool read = c.expected == FrameFileError::None;
        // After a good read the whole table must equal the zeroed source. For the short file this
        // means the records past its end become zero and do not keep the old noise.
        EXPECT_EQ(imageOf(*table), imageOf(read ? *file : *before)) << c.what;
    }
    auto table = noisyTable(1, 2);
    EXPECT_EQ(readMovieFrameFile(folder() / "missing.mfr", *table), FrameFileError::CannotRead);
}

}  // namespace
