/*
 * Runs the gradient, noise and texture fills on small bitmaps and compares pixels with values
 * worked out by hand. The fill functions get the size in the call and set up the bitmap
 * themselves, so the tests pass an empty one. Pixels are read back as blue, green, red, so the
 * expected arrays list blue first while rgb() takes red first. Noise is random, so its test looks
 * at the range over many pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <vector>

#include "plugins/engine/effect_fills.h"

using namespace engine;
using platform::gdi::Bitmap;
using platform::gdi::rgb;

namespace {

std::array<int, 3> bgrAt(const Bitmap& b, int x, int y) {
    // Assumes a 24-bit bitmap and coordinates inside it.
    const std::uint8_t* p = b.row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(GradientFill, CentreStylesMirrorTheFirstHalf) {
    TAAGradual g;
    g.SetStyle(gsCenterToLR);
    g.SetStartColor(rgb(0, 0, 0));
    g.SetEndColor(rgb(90, 30, 250));
    Bitmap fill;
    // Width 5 needs three entries: columns 0, 1 and 2 take them in order, and columns 3 and 4
    // repeat entries 1 and 0. The middle column has no partner.
    gradientFill(fill, 5, 2, g);
    ASSERT_EQ(fill.width(), 5);
    // From the end colour towards the start colour over n = 3 entries.
    const std::array<int, 3> e0{250, 30, 90}, e1{250 - 250 / 3, 30 - 30 / 3, 90 - 90 / 3},
        e2{250 - 2 * 250 / 3, 30 - 2 * 30 / 3, 90 - 2 * 90 / 3};
    // In numbers, e1 is {167, 20, 60} and e2 is {84, 10, 30}. The middle stops a third short of
    // the black start colour, because entry 3 would be the first to reach it.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(bgrAt(fill, 0, y), e0);
        EXPECT_EQ(bgrAt(fill, 1, y), e1);
        EXPECT_EQ(bgrAt(fill, 2, y), e2);
        EXPECT_EQ(bgrAt(fill, 3, y), e1);
        EXPECT_EQ(bgrAt(fill, 4, y), e0);
    }
}

TEST(GradientFill, RunsAlongTheStylesAxisAndDirection) {
    const struct {
        TGradualStyle style;
        // True when the colour changes from column to column, false when it changes from row to
        // row.
        bool alongWidth;
        // True when the left or top edge has the start colour.
        bool startFirst;
    } cases[] = {{gsLeftToRight, true, true},
                 {gsRightToLeft, true, false},
                 {gsTopToBottom, false, true},
                 {gsBottomToTop, false, false}};
    for (const auto& c : cases) {
        TAAGradual g;
        g.SetStyle(c.style);
        g.SetStartColor(rgb(200, 100, 0));
        g.SetEndColor(rgb(0, 0, 200));
        Bitmap fill;
        gradientFill(fill, 4, 4, g);
        const std::array<int, 3> start{0, 100, 200}, end{200, 0, 0};
        // The corner is entry 0 on both axes, so one probe fits each style.
        const auto first = bgrAt(fill, 0, 0);
        EXPECT_EQ(first, c.startFirst ? start : end) << int(c.style);
        // Entry 1 of 4: from + (to - from) / 4, truncated towards zero.
        const auto& from = c.startFirst ? start : end;
        const auto& to = c.startFirst ? end : start;
        // Moves one step along the gradient and to the far edge across it. From the start colour
        // entry 1 is {50, 75, 150}; from the end colour it is {150, 25, 50}.
        const auto second = c.alongWidth ? bgrAt(fill, 1, 3) : bgrAt(fill, 3, 1);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(second[k], from[k] + (to[k] - from[k]) / 4);
        // Constant across the other axis.
        EXPECT_EQ(c.alongWidth ? bgrAt(fill, 2, 0) : bgrAt(fill, 0, 2),
                  c.alongWidth ? bgrAt(fill, 2, 3) : bgrAt(fill, 3, 2));
    }
}

TEST(NoiseFill, StaysWithinHalfTheNoiseOfTheFontColour) {
    Random random;
    Bitmap fill;
    // Noise 20 shifts a channel by -10 to 9. The 1200 pixels give enough draws for both ends of
    // that range to turn up, which the exact limits below depend on.
    noiseFill(fill, 40, 30, rgb(100, 2, 250), 20, random);
    // Each pair starts as an inverted range, so the first pixel replaces both the minimum and the
    // maximum.
    int spread[3][2] = {{255, 0}, {255, 0}, {255, 0}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto p = bgrAt(fill, x, y);
            for (int k = 0; k < 3; ++k)
                spread[k][0] = std::min(spread[k][0], p[k]),
                spread[k][1] = std::max(spread[k][1], p[k]);
        }
    // blue 250 +-10 clamps at 255, green 2 clamps at 0, red 100 spans 90..109.
    EXPECT_EQ(spread[0][0], 240);
    EXPECT_EQ(spread[0][1], 255);
    EXPECT_EQ(spread[1][0], 0);
    // 2 + 9 = 11: the upper shift is one less than half the noise.
    EXPECT_EQ(spread[1][1], 11);
    EXPECT_EQ(spread[2][0], 90);
    EXPECT_EQ(spread[2][1], 109);

    // Equal start and end colours give a flat 50, so any difference comes from the noise. Noise 6
    // shifts by -3 to 2, which gives 47 to 52.
    Bitmap flat;
    TAAGradual g;
    g.SetStartColor(rgb(50, 50, 50));
    g.SetEndColor(rgb(50, 50, 50));
    gradientFill(flat, 30, 30, g);
    addNoise(flat, 6, random);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            for (int v : bgrAt(flat, x, y)) EXPECT_TRUE(v >= 47 && v <= 52);
}

TEST(TextureFill, DrawsThePictureInEachMode) {
    // A 2 x 2 picture: red, green / blue, white.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    TexturePicture picture;
    picture.SetImage(image);
    TAATexture texture;
    texture.SetPicture(&picture);
    const std::array<int, 3> red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0},
        white{255, 255, 255}, font{7, 8, 9};
    struct Probe {
        int x, y;
        std::array<int, 3> bgr;
    };
    // Tiled, (4, 2) wraps to picture pixel (0, 0). Centred in 6 x 4, the picture starts at ((6 -
    // 2) / 2, (4 - 2) / 2) = (2, 1), so (1, 1) lies outside and keeps the font colour. Stretched
    // to 4 x 4, each picture pixel covers a 2 x 2 block.
    const struct {
        TTextureMode mode;
        int width, height;
        std::vector<Probe> probes;
    } cases[] = {
        {tmTiled, 5, 3, {{4, 2, red}, {3, 1, white}}},
        {tmNormal, 5, 3, {{1, 0, green}, {2, 0, font}}},
        {tmCenter, 6, 4, {{2, 1, red}, {3, 2, white}, {1, 1, font}}},
        {tmStretched, 4, 4, {{1, 1, red}, {2, 1, green}, {0, 3, blue}, {3, 3, white}}},
    };
    for (const auto& c : cases) {
        texture.SetMode(c.mode);
        // A new bitmap for each mode keeps pixels of the previous case from satisfying a probe.
        Bitmap fill;
        textureFill(fill, c.width, c.height, rgb(9, 8, 7), texture);
        for (const Probe& p : c.probes)
            EXPECT_EQ(bgrAt(fill, p.x, p.y), p.bgr) << int(c.mode) << " " << p.x << "," << p.y;
    }
}

TEST(TextureFill, AnIconIsLaidOverTheFontColour) {
    QImage image(1, 1, QImage::Format_ARGB32);
    // Black with alpha 0: if the alpha were ignored, the fill would come out black and not in the
    // font colour.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    TexturePicture icon;
    icon.SetImage(image, true);
    TAATexture texture;
    texture.SetPicture(&icon);
    texture.SetMode(tmStretched);
    Bitmap fill;
    textureFill(fill, 3, 3, rgb(10, 20, 30), texture);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(bgrAt(fill, 2, 2), (std::array<int, 3>{30, 20, 10}));
}
