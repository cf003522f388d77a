#include <gtest/gtest.h>

#include <algorithm>

#include "editor/banner.h"

// The hint banner: grey text, lightest at its middle row, on the form grey,
// starting at x 12.
TEST(Banner, GreyGradientTextOnTheFormGrey) {
    const QImage banner = renderBanner(QSize(420, 30), {});
    ASSERT_EQ(banner.size(), QSize(420, 30));
    const QRgb formGrey = qRgb(230, 230, 230);
    int firstInk = banner.width(), lightest = 0, darkest = 255;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QRgb p = banner.pixel(x, y);
            if (p == formGrey) continue;
            EXPECT_EQ(qRed(p), qGreen(p));  // every colour involved is a grey
            EXPECT_EQ(qGreen(p), qBlue(p));
            firstInk = std::min(firstInk, x);
            lightest = std::max(lightest, qRed(p));
            darkest = std::min(darkest, qRed(p));
        }
    EXPECT_GE(firstInk, 12);
    EXPECT_LT(firstInk, 16);
    EXPECT_LT(darkest, 120);  // the gradient's dark edges and the shadow
    EXPECT_GT(lightest, 150);
    EXPECT_EQ(banner.pixel(410, 15), formGrey);
}
