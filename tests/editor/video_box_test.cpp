/*
 * Checks that fitVideoBox shrinks a video to fit an area of 640 by 384 and centres it there.
 */
#include <gtest/gtest.h>

#include "editor/video_box.h"

TEST(VideoBox, ShrinksLargeVideosAndCentresThem) {
    struct Case {
        int width, height;
        int left, top, boxWidth, boxHeight;
    } cases[] = {
        {720, 576, 88, 122, 480, 384},  {720, 480, 39, 122, 577, 384},
        {1920, 1080, 8, 134, 639, 360}, {640, 384, 8, 122, 640, 384},
        {352, 288, 152, 170, 352, 288},  // smaller: never enlarged
        {641, 100, 8, 264, 640, 100},
    };
    for (const Case& c : cases) {
        // The area starts at (8, 122). 720x576 shrinks by 1.5 to 480x384, leaving 160 columns
        // over, so left is 8 + 80 = 88.
        platform::gdi::Rect box = fitVideoBox(c.width, c.height);
        EXPECT_EQ(box.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(box.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(box.right - box.left, c.boxWidth) << c.width << "x" << c.height;
        EXPECT_EQ(box.bottom - box.top, c.boxHeight) << c.width << "x" << c.height;
    }
}
