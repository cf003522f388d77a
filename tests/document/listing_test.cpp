/*
 * Covers the text listing of titles from the bottom up: searching a line for characters,
 * classifying lines, finding and renumbering blocks, and bringing a listing in line with the
 * index. A block is six lines, Sub(n), Name, TiTle, StartFrame, ToTalFrame and End, and two of
 * them carry free text. Several cases therefore use captions such as End or Sub(1), which must not
 * be taken for structure.
 */
#include <gtest/gtest.h>

#include "editor/document/title_listing.h"

namespace document {
namespace {

// Positions count from 0 and occurrences from 1, with -1 for not found. CheckNumber looks strictly
// between two positions: in "Sub( 1 2)" these are the brackets at 3 and 8. Digits and spaces pass,
// and so does an empty range, so Sub() has to be rejected elsewhere, as kindOf does below.
TEST(ListingBytes, FindCharactersAndCheckNumbers) {
    EXPECT_EQ(GetChar("", '('), -1);
    EXPECT_EQ(GetChar("Sub(12)", '('), 3);
    EXPECT_EQ(GetChar("Sub", '('), -1);
    EXPECT_EQ(GetCharNumber("a=b=c", '=', 1), 1);
    EXPECT_EQ(GetCharNumber("a=b=c", '=', 2), 3);
    EXPECT_EQ(GetCharNumber("a=b=c", '=', 3), -1);
    EXPECT_EQ(GetCharNumber("a=b=c", '=', 0), -1);
    EXPECT_TRUE(CheckNumber("Sub( 1 2)", 3, 8));
    EXPECT_TRUE(CheckNumber("Sub()", 3, 4));
    EXPECT_FALSE(CheckNumber("Sub(1a)", 3, 6));
}

TEST(ListingLines, AreRecognisedByKind) {
    struct Case {
        const char* line;
        LineKind kind;
        std::int64_t number;
    } cases[] = {
        {"Sub(1)", LineKind::Header, 1},
        {"  Sub( 12 )", LineKind::Header, 12},
        {"Sub()", LineKind::Other, 0},
        {"Sub(1x)", LineKind::Other, 0},
        {"Sub(1) and more", LineKind::Other, 0},
        {"End", LineKind::End, 0},
        {"   End  ", LineKind::End, 0},
        {"Ending", LineKind::Other, 0},
        {"   StartFrame = 250", LineKind::Start, 250},
        {"   StartFrame = ", LineKind::Other, 0},
        {"   ToTalFrame = 25", LineKind::Other, 0},
        {"   TiTle = End", LineKind::Other, 0},
        {"   TiTle = Sub(3)", LineKind::Other, 0},
        {"   Name = StartFrame = 7", LineKind::Other, 0},
        {"", LineKind::Other, 0},
    };
    for (const Case& c : cases) {
        std::int64_t number = 0;
        EXPECT_EQ(kindOf(c.line, &number), c.kind) << c.line;
        // The other kinds carry no number, so nothing is compared for them.
        if (c.kind == LineKind::Header || c.kind == LineKind::Start) {
            EXPECT_EQ(number, c.number) << c.line;
        }
    }
}

TEST(ListingBlocks, AreFoundByNumberAndRenumbered) {
    TitleListing listing;
    listing.append(TitleListing::blockLines(1, "K", "End", 0, 10));
    listing.append(TitleListing::blockLines(2, "K", "Sub(1)", 20, 5));
    listing.append(TitleListing::blockLines(3, "K", "StartFrame = 9", 30, 5));
    ASSERT_EQ(listing.lines().size(), 18u);

    auto second = listing.SearchSub(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first, 6);
    EXPECT_EQ(second->last, 11);
    EXPECT_EQ(listing.SearchStartFrame(second->first), 9);
    EXPECT_EQ(listing.SearchStartFrame(17), std::nullopt);
    // No such title is its own answer, not the first block's lines.
    EXPECT_EQ(listing.SearchSub(4), std::nullopt);
    EXPECT_EQ(listing.SearchSub(0), std::nullopt);

    listing.removeLines(*listing.SearchSub(1));
    listing.ChangSubNumber(2);
    EXPECT_EQ(listing.lines()[0], "Sub(1)");
    EXPECT_EQ(listing.lines()[6], "Sub(2)");
    EXPECT_EQ(listing.lines()[2], "   TiTle = Sub(1)");
}

TEST(ListingBlocks, HeaderWithoutEndIsNoBlock) {
    TitleListing listing({"Sub(1)", "   Name = K"});
    EXPECT_EQ(listing.SearchSub(1), std::nullopt);
}

TEST(ListingBlocks, LineBreaksInTextsCannotSplitABlock) {
    // CR and LF each turn into a space, so the name gets two spaces before End and the caption
    // one, and the fixed order of lines holds.
    auto lines = TitleListing::blockLines(1, "K\r\nEnd", "a\nEnd", 5, 6);
    EXPECT_EQ(lines[1], "   Name = K  End");
    EXPECT_EQ(lines[2], "   TiTle = a End");
    EXPECT_EQ(lines[3], "   StartFrame = 5");
    EXPECT_EQ(lines[4], "   ToTalFrame = 6");
}

}  // namespace
}  // namespace document

namespace document {
namespace {

// The index decides which titles exist, with their numbers, starts and lengths; the listing
// contributes just the texts.
TEST(ListingReconciled, FollowsTheIndexOneEditAheadOrBehind) {
    auto block = [](std::int64_t n, const char* caption, std::uint32_t start, std::uint32_t total) {
        return TitleListing::blockLines(n, "K", caption, start, total);
    };
    auto listingOf = [](std::vector<std::vector<std::string>> blocks) {
        TitleListing listing;
        for (const auto& b : blocks) listing.append(b);
        return listing;
    };
    // Record n, counted from 0, lies at byte 24n and carries the number n + 1.
    auto titles = [](std::vector<std::pair<std::int32_t, std::int32_t>> ranges) {
        std::vector<IndexEntry> out;
        std::int32_t n = 0;
        for (auto [start, total] : ranges)
            out.push_back({n * 24, {n + 1, start, total, 0, 0, -1}}), ++n;
        return out;
    };
    const TitleListing two = listingOf({block(1, "a", 0, 5), block(2, "b", 10, 5)});

    // No value means that listing and index already agree and nothing needs rewriting.
    EXPECT_EQ(reconciled(two, titles({{0, 5}, {10, 5}})), std::nullopt);
    // One block too many (an insert that did not happen).
    EXPECT_EQ(reconciled(two, titles({{10, 5}}))->lines(),
              listingOf({block(1, "b", 10, 5)}).lines());
    // One title without a block: its texts are unknown.
    EXPECT_EQ(reconciled(two, titles({{0, 5}, {7, 1}, {10, 5}}))->lines(),
              listingOf({block(1, "a", 0, 5), TitleListing::blockLines(2, "", "", 7, 1),
                         block(3, "b", 10, 5)})
                  .lines());
    // A start that moved: the texts stay with their place.
    EXPECT_EQ(reconciled(two, titles({{0, 5}, {12, 5}}))->lines(),
              listingOf({block(1, "a", 0, 5), block(2, "b", 12, 5)}).lines());
    // Nothing listed at all.
    EXPECT_EQ(reconciled(TitleListing(), titles({{3, 4}}))->lines(),
              listingOf({TitleListing::blockLines(1, "", "", 3, 4)}).lines());
}

}  // namespace
}  // namespace document
