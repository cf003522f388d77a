/*
 * Checks small helpers of the caption dialogs: fitting a frame into the preview box, the status
 * text, deriving a key colour near a base colour, averaging two gradient colours and picking a
 * pixel with the mouse. The colour and fitting helpers are plain functions checked with tables of
 * cases. The image window reports its pick through a callback, so that test counts the calls as
 * well.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "plugins/shared/image_form.h"
#include "plugins/shared/key_colour.h"
#include "plugins/shared/preview_fit.h"

using namespace caption_plugin;
using platform::gdi::rgb;

TEST(PreviewFit, FitsSmallFramesAndShrinksLargeOnesInCompoundingSteps) {
    struct Case {
        int width, height;
        PreviewBox box;
    };
    // Boxes are centred in 416 x 316 at (10, 12), the spare space halved and rounded down: 362 x
    // 289 leaves 54 and 27, so left is 10 + 27 and top 12 + 13.
    const Case cases[] = {
        {416, 316, {10, 12, 416, 316}},
        {320, 240, {58, 50, 320, 240}},
        // 0.99 ... 0.90 give 407 x 325, one more step 362 x 289.
        {720, 576, {37, 25, 362, 289}},
        {417, 100, {11, 120, 413, 99}},
        {0, 0, {218, 170, 0, 0}},
    };
    for (const Case& c : cases) {
        const PreviewBox box = fitPreview(c.width, c.height);
        EXPECT_EQ(box, c.box) << c.width << " x " << c.height << ": " << box.left << "," << box.top
                              << " " << box.width << " x " << box.height;
    }
    // Very large frames end inside the box as well.
    const PreviewBox huge = fitPreview(100000, 80000);
    EXPECT_LE(huge.width, kPreviewMaxWidth);
    EXPECT_LE(huge.height, kPreviewMaxHeight);
}

TEST(PreviewFit, StatusText) {
    EXPECT_EQ(frameStatusText(720, 576, 1234), " 图宽:720 图高:576  当前帧:1234");
}

TEST(KeyColour, LiftsOrLowersTheBaseColour) {
    struct Case {
        platform::gdi::Color base, key;
    };
    const Case cases[] = {
        {rgb(200, 200, 30), rgb(190, 190, 20)},  // all above 20: down by 10
        {rgb(200, 10, 100), rgb(200, 20, 110)},  // one at most 20: the low ones up
        {rgb(30, 40, 50), rgb(20, 30, 40)},
        {rgb(150, 150, 20), rgb(150, 150, 30)},  // 146 and above stay
        {rgb(145, 146, 0), rgb(155, 146, 10)},
        {rgb(21, 21, 21), rgb(11, 11, 11)},
        {0xFF00000F, rgb(25, 10, 10)},  // the button face taken as its bytes
    };
    for (const Case& c : cases) EXPECT_EQ(keyNear(c.base), c.key) << std::hex << c.base;
    EXPECT_EQ(keyColour(true, rgb(1, 2, 3), rgb(200, 200, 200)), rgb(1, 2, 3));
    // With false the first colour is ignored and the key is derived from the second: 200 - 10 =
    // 190.
    EXPECT_EQ(keyColour(false, rgb(1, 2, 3), rgb(200, 200, 200)), rgb(190, 190, 190));
}

TEST(KeyColour, GradientMiddleIsTakenOnWholeColourValues) {
    EXPECT_EQ(gradientMidColour(0xFFFFFF, 0), 0x7FFFFFu);
    EXPECT_EQ(gradientMidColour(rgb(100, 0, 0), rgb(200, 0, 0)), rgb(150, 0, 0));
    // The low bytes do not average on their own: red 1 and red 0 with green 1.
    EXPECT_EQ(gradientMidColour(rgb(1, 0, 0), rgb(0, 1, 0)), rgb(128, 0, 0));
}

TEST(ImageForm, AnyButtonPicksThePixelUnderThePointer) {
    platform::gdi::Bitmap picture(4, 3, platform::gdi::PixelFormat::Bgr24);
    // The last pixel of the last row, the furthest point that still counts as inside.
    std::uint8_t* p = picture.row(2) + 3 * 3;
    p[0] = 30;  // blue
    p[1] = 20;
    p[2] = 10;
    platform::gdi::Color picked = 0xABCDEF;
    int picks = 0;
    TImageForm form(nullptr, picture.view(), [&](platform::gdi::Color c) {
        picked = c;
        ++picks;
    });
    EXPECT_EQ(form.windowTitle(), QString("图像浏览器"));
    EXPECT_EQ(form.size(), QSize(4, 3 + 22));
    form.Image1MouseUp(3, 2);
    EXPECT_EQ(picked, rgb(10, 20, 30));
    form.Image1MouseUp(4, 2);  // outside the picture
    form.Image1MouseUp(-1, 0);
    EXPECT_EQ(picks, 1);
}
