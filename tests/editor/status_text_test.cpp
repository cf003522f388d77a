/*
 * Pins the exact panel text: whole rates lose their decimals, 2997 / 100.0 gives 29.97, and zeros
 * still print.
 */
#include <gtest/gtest.h>

#include "editor/status_text.h"

TEST(StatusText, ShowsSizeAndRateInShortestForm) {
    EXPECT_EQ(statusPanelText(720, 576, 25.0), "视频宽:720 | 视频高:576 | 25帧/秒");
    EXPECT_EQ(statusPanelText(720, 480, 2997 / 100.0), "视频宽:720 | 视频高:480 | 29.97帧/秒");
    EXPECT_EQ(statusPanelText(0, 0, 0.0), "视频宽:0 | 视频高:0 | 0帧/秒");
    EXPECT_EQ(shortestDecimal(23.98), "23.98");
}
