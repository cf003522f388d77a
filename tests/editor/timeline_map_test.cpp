#include <gtest/gtest.h>

#include "editor/media/timeline_map.h"

namespace {

constexpr std::int64_t kPal = 400000;

QImage tile() {
    QImage t(32, 32, QImage::Format_RGB888);
    t.fill(QColor(200, 200, 200));
    return t;
}

}  // namespace

TEST(Timeline, TenSecondPalClip) {
    TimelineMap timeline;
    timeline.build(kPal, 10 * 10'000'000LL, false, tile());
    EXPECT_EQ(timeline.frameCount(), 250);
    EXPECT_EQ(timeline.width(), 1132);

    auto ticks = TimelineMap::secondTicks(kPal, 10 * 10'000'000LL, false);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks[0].label, "00:00:00");
    EXPECT_EQ(ticks[5].label, "00:00:05");
    EXPECT_EQ(ticks[5].x, 125);
    for (int v : {1, 2, 3, 4, 6}) {
        EXPECT_FALSE(ticks[v].labelled);
        EXPECT_EQ(ticks[v].x, 25 * v);
    }
    // Red markers at the first and the last frame, a long tick under each label.
    EXPECT_EQ(timeline.map().pixelColor(271, 20), QColor(Qt::red));
    EXPECT_EQ(timeline.map().pixelColor(21, 20), QColor(Qt::red));
    EXPECT_EQ(timeline.map().pixelColor(146, 18), QColor(Qt::black));     // 5 s long tick
    EXPECT_EQ(timeline.map().pixelColor(46, 18), QColor(200, 200, 200));  // 1 s: short
    EXPECT_EQ(timeline.map().pixelColor(46, 22), QColor(Qt::black));
}

TEST(Timeline, NtscTicksRoundUp) {
    auto ticks = TimelineMap::secondTicks(333667, 3 * 10'000'000LL, true);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1].x, 30);  // 10,000,000 / 333,667 = 29.97: 29 plus the remainder
    EXPECT_EQ(TimelineMap::secondTicks(333667, 3 * 10'000'000LL, false)[1].x, 29);
    EXPECT_TRUE(TimelineMap::secondTicks(0, 100, false).empty());
}

TEST(Timeline, CursorShowsOnlyInsideTheStrip) {
    EXPECT_EQ(TimelineMap::cursorX(0, 0), 21);
    EXPECT_EQ(TimelineMap::cursorX(788, 0), 809);
    EXPECT_EQ(TimelineMap::cursorX(789, 0), std::nullopt);
    EXPECT_EQ(TimelineMap::cursorX(10, 40), std::nullopt);
    EXPECT_EQ(TimelineMap::cursorX(10, 31), 0);

    TimelineMap timeline;
    timeline.build(kPal, 10 * 10'000'000LL, false, tile());
    QImage strip = timeline.strip(0, 100);
    EXPECT_EQ(strip.size(), QSize(810, 32));
    EXPECT_EQ(strip.pixelColor(121, 10), QColor(0, 128, 0));
    EXPECT_NE(timeline.strip(0).pixelColor(121, 10), QColor(0, 128, 0));
}

TEST(Timeline, ClicksAndScrollingStayInsideTheClip) {
    TimelineMap timeline;
    timeline.build(kPal, 10 * 10'000'000LL, false, tile());
    EXPECT_EQ(timeline.frameAt(5, 0), 0);  // left of the start marker
    EXPECT_EQ(timeline.frameAt(21, 0), 0);
    EXPECT_EQ(timeline.frameAt(121, 0), 100);
    EXPECT_EQ(timeline.frameAt(800, 0), 250);  // beyond the end marker
    EXPECT_EQ(timeline.frameAt(100, 300), 250);
    EXPECT_EQ(timeline.maxScroll(), 1132 - 810);
    EXPECT_EQ(timeline.clampScroll(5000), 322);
    EXPECT_EQ(timeline.clampScroll(-3), 0);
}

TEST(Timeline, LastPartialTileReadsOnlyTheTile) {
    // Width 1132: 22 whole spans and a 32-pixel rest, then a wider rest that
    // would reach past the tile's 32 columns.
    QImage striped(32, 32, QImage::Format_RGB888);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) striped.setPixelColor(x, y, QColor(x * 8, 0, 0));
    TimelineMap timeline;
    timeline.build(kPal, 10 * 10'000'000LL + 4 * kPal, false, striped);  // 254 frames: 1136 wide
    EXPECT_EQ(timeline.width(), 1136);
    EXPECT_EQ(timeline.map().pixelColor(1135, 2).red(), 31 * 8);
}

// Lengths come from file data: a damaged file's huge duration or tiny frame
// time gives a map of bounded size and frame numbers in range.
TEST(Timeline, LengthsFromDamagedFilesAreBounded) {
    TimelineMap timeline;
    timeline.build(1, INT64_MAX / 2, false, tile());
    EXPECT_EQ(timeline.frameCount(), INT32_MAX);
    EXPECT_EQ(timeline.width(), TimelineMap::kMaxMapFrames + 882);
    EXPECT_EQ(timeline.frameAt(800, timeline.maxScroll()), timeline.maxScroll() + 800 - 21);
    EXPECT_FALSE(timeline.map().isNull());
    EXPECT_LE(TimelineMap::secondTicks(1, INT64_MAX / 2, false).size(), 2u);
}

TEST(Timeline, TwoHourFilmFitsInOneMap) {
    TimelineMap timeline;
    timeline.build(kPal, 2LL * 3600 * 10'000'000LL, false, tile());
    EXPECT_EQ(timeline.width(), 180000 + 882);
    EXPECT_FALSE(timeline.map().isNull());
}
