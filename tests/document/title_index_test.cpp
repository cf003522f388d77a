/*
 * Checks how a title index is read, extended and relinked, down to single bytes. Each test builds
 * an image of 24-byte records, parses it, and compares the chain, offsets or stored bytes with
 * hand-worked values. Titles form a linked list: the chain starts at the first record numbered 1,
 * each link is a byte offset, and the numbers must rise by one along it. Number 0 marks a deleted
 * record and -1 ends the chain. Placing a title changes numbers and links in the existing bytes,
 * while appending its record is a separate step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/document/title_index.h"

namespace document {
namespace {

// Copies the records' memory as it stands, so the image has the host's byte order. The empty case
// skips memcpy because data() may then be null.
std::vector<std::uint8_t> bytesOf(const std::vector<TitleIndexRecord>& records) {
    std::vector<std::uint8_t> bytes(records.size() * sizeof(TitleIndexRecord));
    if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

std::vector<std::int32_t> starts(const TitleIndex& index) {
    std::vector<std::int32_t> out;
    for (const IndexEntry& e : index.chain()) out.push_back(e.record.startFrame);
    return out;
}

// Links count bytes, so the records sit at 0, 24 and 48. In "head later in the file" the head at
// 48 links to 0, giving starts 10 and 50. In the overlap case offset 12 still leaves 24 bytes
// inside the 48-byte file, yet the chain must end.
TEST(TitleIndex, FollowsTheChainFromTheFirstHead) {
    struct Case {
        const char* what;
        std::vector<TitleIndexRecord> records;
        std::vector<std::int32_t> starts;
    } cases[] = {
        {"empty", {}, {}},
        {"one", {{1, 5, 2, 0, 10, -1}}, {5}},
        {"head later in the file",
         {{2, 50, 5, 0, 10, -1}, {0, 9, 9, 10, 10, -1}, {1, 10, 5, 20, 10, 0}},
         {10, 50}},
        {"only deleted records", {{0, 1, 1, 0, 1, -1}, {0, 2, 1, 1, 1, -1}}, {}},
        {"a loop stops", {{1, 1, 1, 0, 1, 24}, {2, 5, 1, 1, 1, 0}}, {1, 5}},
        {"next outside the file", {{1, 1, 1, 0, 1, 480}}, {1}},
        {"next overlapping the record itself", {{1, 1, 1, 0, 1, 12}, {2, 5, 1, 1, 1, -1}}, {1}},
        {"negative next", {{1, 1, 1, 0, 1, -24}}, {1}},
        {"a wrong number ends the titles", {{1, 1, 1, 0, 1, 24}, {3, 5, 1, 1, 1, -1}}, {1}},
        {"a deleted record in the chain", {{1, 1, 1, 0, 1, 24}, {0, 5, 1, 1, 1, -1}}, {1}},
        {"two heads: the first wins", {{1, 1, 1, 0, 1, -1}, {1, 9, 1, 1, 1, 0}}, {1}},
    };
    for (const Case& c : cases) {
        TitleIndex index = TitleIndex::parse(bytesOf(c.records));
        EXPECT_EQ(starts(index), c.starts) << c.what;
        EXPECT_EQ(index.titleCount(), static_cast<std::int32_t>(c.starts.size())) << c.what;
    }
}

TEST(TitleIndex, KeepsAPartRecordAtTheEndAndAppendsAfterIt) {
    auto bytes = bytesOf({{1, 7, 3, 0, 10, -1}});
    bytes.resize(bytes.size() + 13, 0xFF);
    TitleIndex index = TitleIndex::parse(bytes);
    EXPECT_EQ(index.recordCount(), 1);
    EXPECT_EQ(starts(index), std::vector<std::int32_t>{7});
    // The bytes it does not understand stay; a new record goes on the next
    // record boundary, where the scans from offset 0 find it.
    EXPECT_EQ(index.bytes(), bytes);
    // 24 + 13 = 37 bytes, rounded up to the next multiple of 24.
    EXPECT_EQ(index.endOffset(), 48);
    index.append({2, 20, 1, 10, 5, -1});
    auto expected = bytes;
    expected.resize(48, 0);
    const auto appended = bytesOf({{2, 20, 1, 10, 5, -1}});
    expected.insert(expected.end(), appended.begin(), appended.end());
    EXPECT_EQ(index.bytes(), expected);
}

TEST(TitleIndex, FollowsNextToAnyOffsetInsideTheFile) {
    // Record 1 at 0 links to a record at 37, after 13 bytes of something else.
    auto bytes = bytesOf({{1, 7, 3, 0, 10, 37}});
    bytes.insert(bytes.end(), 13, 0xEE);
    const auto second = bytesOf({{2, 50, 2, 10, 20, -1}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    TitleIndex index = TitleIndex::parse(bytes);
    EXPECT_EQ(starts(index), (std::vector<std::int32_t>{7, 50}));
    EXPECT_EQ(index.chain()[1].offset, 37);
    // Placing a title after them relinks the record at 37 in place and
    // leaves every other byte as it was.
    TitleIndex placed = index;
    const auto placement = placed.CheckCaption(100, 1, placed.endOffset());
    EXPECT_EQ(placement.number, 3);
    auto expected = bytes;
    const std::int32_t link = placed.endOffset();
    // The link is the sixth 32-bit field, 20 bytes into the record.
    std::memcpy(expected.data() + 37 + 20, &link, 4);
    EXPECT_EQ(placed.bytes(), expected);
    // A next that leaves no whole record inside the file ends the chain.
    auto cut = bytes;
    // The second record needs bytes 37 to 60; with 60 bytes left its last one is gone.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(starts(TitleIndex::parse(cut)), std::vector<std::int32_t>{7});
}

TEST(TitleIndex, FindsNumbersFromTheStart) {
    TitleIndex index =
        TitleIndex::parse(bytesOf({{0, 1, 1, 0, 1, -1}, {2, 5, 1, 1, 1, -1}, {1, 2, 1, 2, 1, 24}}));
    ASSERT_TRUE(index.findNumber(2));
    EXPECT_EQ(index.findNumber(2)->offset, 24);
    // A deleted record at 0 does carry number 0, but it must not be found as a title.
    EXPECT_EQ(index.findNumber(0), std::nullopt);
    EXPECT_EQ(index.findNumber(3), std::nullopt);
}

// A total of 10 from frame 0 ends just before the first title at 10, so it still fits in front.
// The row starting at 15 lands between the two: the record at 0 now links to 48, and the one at 24
// becomes number 3 and is reported as successor.
TEST(TitleIndex, PlacesANewTitleAndMovesTheOthers) {
    const std::vector<TitleIndexRecord> two = {{1, 10, 5, 0, 1, 24}, {2, 20, 5, 1, 1, -1}};
    struct Case {
        std::int32_t start, total;
        std::int32_t number, successor;
        std::vector<TitleIndexRecord> after;
    } cases[] = {
        {0, 5, 1, 0, {{2, 10, 5, 0, 1, 24}, {3, 20, 5, 1, 1, -1}}},
        {0, 10, 1, 0, {{2, 10, 5, 0, 1, 24}, {3, 20, 5, 1, 1, -1}}},
        {15, 5, 2, 24, {{1, 10, 5, 0, 1, 48}, {3, 20, 5, 1, 1, -1}}},
        {30, 1, 3, -1, {{1, 10, 5, 0, 1, 24}, {2, 20, 5, 1, 1, 48}}},
    };
    for (const Case& c : cases) {
        TitleIndex index = TitleIndex::parse(bytesOf(two));
        // 48 is where the new record would go, right after the two existing ones. The call itself
        // adds no bytes.
        const auto placement = index.CheckCaption(c.start, c.total, 48);
        EXPECT_EQ(placement.number, c.number) << c.start;
        EXPECT_EQ(placement.successorOffset, c.successor) << c.start;
        EXPECT_EQ(index.bytes(), bytesOf(c.after)) << c.start;
    }
}

}  // namespace
}  // namespace document
