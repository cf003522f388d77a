// The .FRA codec: byte-exact round trips, hostile files, and saves that fail
// without losing the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "editor/document/karaoke_frame_file.h"
#include "timing/timing_files_fixture.h"

using namespace timing;

namespace {

using KaraokeFrameFile = TimingFolder;

// A table as a lyric of `count` characters leaves it, on three lines, with
// every other byte of the file random: stale slots past the count, stale
// trail bytes of one-byte characters, set reserved bytes.
std::unique_ptr<KaraokeFrameTable> noisyTable(std::int32_t count, unsigned seed) {
    // The noise goes in first and the fields a reader checks are set over it, so the table is
    // readable yet has no conveniently zero bytes. The same seed gives the same table on every
    // run.
    auto table = std::make_unique<KaraokeFrameTable>();
    std::mt19937 random(seed);
    auto* raw = reinterpret_cast<std::uint8_t*>(table.get());
    for (std::size_t i = 0; i < sizeof *table; ++i) raw[i] = static_cast<std::uint8_t>(random());
    table->count = count;
    for (std::int32_t n = 1; n <= count; ++n) {
        KaraokeFrameRecord& slot = table->slot(n);
        slot.line = 1 + (n - 1) * 3 / std::max(count, 1);
        // Odd slots get 2 and even slots 1, the two byte counts a reader accepts.
        slot.byteCount = static_cast<std::uint8_t>(1 + n % 2);
    }
    return table;
}

// The whole table as raw bytes, unused slots and reserved bytes included, so that comparing two
// images misses nothing a field-by-field check would pass over.
std::vector<std::uint8_t> imageOf(const KaraokeFrameTable& table) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&table);
    return {raw, raw + sizeof table};
}

TEST_F(KaraokeFrameFile, ReadAndSavedAgainGivesTheSameBytes) {
    // An empty table, a single slot, a count that three lines do not divide evenly, and the
    // largest count allowed.
    for (std::int32_t count : {0, 1, 37, kKaraokeMaxCount}) {
        const auto table = noisyTable(count, static_cast<unsigned>(count));
        const auto first = folder() / "first.fra";
        ASSERT_TRUE(writeKaraokeFrameFile(first, *table));
        // The size does not depend on the count: 4 bytes of count and 10,000 slots of 20 bytes.
        EXPECT_EQ(std::filesystem::file_size(first), 200'004u);
        EXPECT_EQ(bytesOf(first), imageOf(*table));

        auto read = std::make_unique<KaraokeFrameTable>();
        ASSERT_EQ(readKaraokeFrameFile(first, *read), FrameFileError::None) << count;
        // The second file is written from the table that was read, so it matches the first only if
        // reading kept the stale bytes as well.
        const auto second = folder() / "second.fra";
        ASSERT_TRUE(writeKaraokeFrameFile(second, *read));
        EXPECT_EQ(bytesOf(second), bytesOf(first)) << count;
    }
}

TEST_F(KaraokeFrameFile, FieldsLieAtTheirOffsets) {
    auto table = std::make_unique<KaraokeFrameTable>();
    std::memset(table.get(), 0, sizeof *table);
    table->count = 2;
    // Every field has a different value, so two swapped fields would show. The negative last one
    // also pins down how the sign is stored.
    table->slot(2) = {3, 1, 2, 0xC4, 0xE3, 0x5A, 0x01020304, -7};
    const auto bytes = imageOf(*table);
    // Integers lie low byte first: 0x01020304 becomes 4, 3, 2, 1, and -7 becomes F9 FF FF FF.
    const std::uint8_t expected[] = {3,    0,    0, 0, 1, 0, 0,    0,    2,    0xC4,
                                     0xE3, 0x5A, 4, 3, 2, 1, 0xF9, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes[0], 2);
    // Slots count from 1, so slot 2 starts after the count and one slot: 4 + 20 = 24.
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes.begin() + 24));
}

TEST_F(KaraokeFrameFile, HostileFilesAreRefusedAndLeaveTheTableAsItWas) {
    struct Case {
        const char* what;
        std::size_t size;  // bytes of the file
        std::int32_t count;
        std::int32_t slot;  // a used slot to spoil, 0 for none (slots 1..5 are on line 2)
        std::int32_t line;  // and what it gets
        std::uint8_t byteCount;
        FrameFileError expected;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0, 0, 0, FrameFileError::Truncated},
        {"three bytes", 3, 0, 0, 0, 0, FrameFileError::Truncated},
        {"negative count", 200'004, -1, 0, 0, 0, FrameFileError::BadCount},
        {"count 10000", 200'004, 10'000, 0, 0, 0, FrameFileError::BadCount},
        {"huge count", 200'004, INT_MAX, 0, 0, 0, FrameFileError::BadCount},
        {"slots cut short", 4 + 20 * 4 + 19, 5, 0, 0, 0, FrameFileError::Truncated},
        {"line 0", 200'004, 5, 1, 0, 1, FrameFileError::BadLine},
        {"line above 10000", 200'004, 5, 5, 10'001, 1, FrameFileError::BadLine},
        {"huge line", 200'004, 5, 3, INT_MAX, 2, FrameFileError::BadLine},
        {"decreasing line", 200'004, 5, 4, 1, 1, FrameFileError::BadLine},
        {"byte count 0", 200'004, 5, 2, 2, 0, FrameFileError::BadCharacter},
        {"byte count 3", 200'004, 5, 5, 2, 3, FrameFileError::BadCharacter},
        {"line 10000 is fine", 200'004, 5, 5, 10'000, 2, FrameFileError::None},
    };
    for (const Case& c : cases) {
        auto file = std::make_unique<KaraokeFrameTable>();
        std::memset(file.get(), 0, sizeof *file);
        file->count = c.count;
        for (std::int32_t n = 1; n <= 5; ++n) file->slot(n) = {2, n, 1, 'a', 0, 0, n, n + 1};
        if (c.slot > 0) file->slot(c.slot) = {c.line, c.slot, c.byteCount, 'x', 0, 0, 0, 0};
        const auto path = folder() / "hostile.fra";
        writeBytes(path, file.get(), c.size);

        // The table starts as noise, so a refused read that had already stored part of the file
        // would change its image.
        const auto before = noisyTable(9, 1);
        auto table = std::make_unique<KaraokeFrameTable>(*before);
        EXPECT_EQ(readKaraokeFrameFile(path, *table), c.expected) << c.what;
        const bool read = c.expected == FrameFileError::None;
        EXPECT_EQ(imageOf(*table), imageOf(read ? *file : *before)) << c.what;
    }
}

TEST_F(KaraokeFrameFile, AShortFileThatHoldsItsSlotsReadsWithTheRestZero) {
    auto file = std::make_unique<KaraokeFrameTable>();
    std::memset(file.get(), 0, sizeof *file);
    file->count = 2;
    file->slot(1) = {1, 1, 1, 'a', 0, 0, 10, 20};
    file->slot(2) = {1, 2, 1, 'b', 0, 0, 20, 30};
    const auto path = folder() / "short.fra";
    // Just the count and the two used slots, 44 bytes in all.
    writeBytes(path, file.get(), 4 + 2 * 20);
    // Noise beforehand proves that the reader clears the slots the file does not reach, instead of
    // leaving old contents there.
    auto table = noisyTable(9, 2);
    ASSERT_EQ(readKaraokeFrameFile(path, *table), FrameFileError::None);
    EXPECT_EQ(imageOf(*table), imageOf(*file));

    // A longer file: its first 200,004 bytes.
    std::vector<std::uint8_t> longer = imageOf(*noisyTable(12, 3));
    // The 100 extra bytes must be ignored and must not make the read fail.
    longer.resize(longer.size() + 100, 0xEE);
    writeBytes(path, longer.data(), longer.size());
    ASSERT_EQ(readKaraokeFrameFile(path, *table), FrameFileError::None);
    EXPECT_EQ(imageOf(*table), std::vector<std::uint8_t>(longer.begin(), longer.end() - 100));
}

TEST_F(KaraokeFrameFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    auto table = noisyTable(3, 4);
    EXPECT_EQ(readKaraokeFrameFile(folder() / "missing.fra", *table), FrameFileError::CannotRead);
    EXPECT_EQ(readKaraokeFrameFile(folder(), *table), FrameFileError::CannotRead);
    // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
    // reader that simply opened it would hang the test.
    const auto fifo = folder() / "pipe.fra";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readKaraokeFrameFile(fifo, *table), FrameFileError::CannotRead);
}

TEST_F(KaraokeFrameFile, ReadingOpensTheFileReadOnly) {
    // The running test program cannot be opened for writing, even by root
    // (ETXTBSY): a reader that asks for writing fails to open it.  Opened
    // read-only, its bytes are read and refused for what they hold.
    auto table = noisyTable(3, 5);
    // An ELF program begins 7F 45 4C 46, which read as a count is 1,179,403,647, far over the
    // limit.
    EXPECT_EQ(readKaraokeFrameFile("/proc/self/exe", *table), FrameFileError::BadCount);
}

TEST_F(KaraokeFrameFile, AFailedSaveIsReportedAndKeepsTheOldFile) {
    const auto table = noisyTable(20, 6);
    const auto path = folder() / "song.fra";
    const auto old = noisyTable(5, 7);
    ASSERT_TRUE(writeKaraokeFrameFile(path, *old));
    const auto oldBytes = bytesOf(path);

    // A write cut short by the file size limit.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Less than the 200,004 bytes of a save, so writing fails partway. Only the soft limit is
    // lowered, which lets the test raise it again afterwards.
    small.rlim_cur = 100'000;
    // By default SIGXFSZ ends the process; ignored, the write returns an error that the save can
    // report.
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The status is kept and checked only once the limit and the signal handler are back, since
    // both apply to the whole test process.
    const platform::Status cut = writeKaraokeFrameFile(path, *table);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(cut);
    EXPECT_FALSE(cut.message().empty());
    EXPECT_EQ(bytesOf(path), oldBytes);
    // The failed save must not leave a partial or temporary file beside the old one.
    EXPECT_EQ(fileNames(), std::vector<std::string>{"song.fra"});

    // A name that cannot be replaced (a folder), and a folder that is missing.
    std::filesystem::create_directory(folder() / "taken.fra");
    EXPECT_FALSE(writeKaraokeFrameFile(folder() / "taken.fra", *table));
    EXPECT_TRUE(std::filesystem::is_directory(folder() / "taken.fra"));
    EXPECT_FALSE(writeKaraokeFrameFile(folder() / "no" / "such.fra", *table));
    // The listing also shows that the save into the missing folder did not create "no".
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"song.fra", "taken.fra"}));
}

}  // namespace
