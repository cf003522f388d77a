#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <string>

#include "engine_test_support.h"
#include "platform/gdi/qt_image.h"
#include "plugins/engine/aa_font.h"
#include "tests/support/reference_picture.h"

// Renders a caption with stroke, shadow and gradient and compares it with
// the picture in ref/, which VELLUMINAR_UPDATE_REF=1 rewrites, within the
// tolerance fonts and FreeType versions need.

using namespace engine;
using engine_test::gbk;
using engine_test::TestCanvas;
using platform::gdi::rgb;

TEST(ReferencePicture, ACaptionWithStrokeShadowAndGradient) {
    TestCanvas t(240, 80, "黑体", -48, rgb(70, 90, 120));
    TAAFontEx font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAEffect& e = font.Effect();
    e.Path().SetEnabled(true);
    e.Path().SetWidth(10);
    e.Path().SetColor(rgb(20, 20, 20));
    e.Shadow().SetEnabled(true);
    e.Shadow().SetOffsetX(3);
    e.Shadow().SetOffsetY(3);
    e.Gradual().SetEnabled(true);
    e.Gradual().SetStyle(gsTopToBottom);
    e.Gradual().SetStartColor(rgb(255, 255, 200));
    e.Gradual().SetEndColor(rgb(255, 100, 0));
    font.DrawEffectText(8, 6, gbk("字幕编辑"));
    const QImage rendered = platform::gdi::toQImage(t.picture.view());

    test_support::expectLikeReference(rendered,
                                      std::string(VELLUMINAR_ENGINE_REF_DIR) + "/caption.png");
}

// The picture above is made by the code itself; these pixels are worked out
// by hand from the rules of the pipeline.  ■ in 黑体 at -48 (high quality)
// fills mask columns 6..41 and rows 5..39 of its 48 x 48 cell.
namespace {

using Bgr = std::array<int, 3>;

Bgr at(const platform::gdi::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

constexpr Bgr kBackground{230, 230, 230};

}  // namespace

TEST(ReferencePicture, HandComputedPixelsOfShadowGradientAndStroke) {
    {
        TestCanvas t(90, 90, "黑体", -48, rgb(230, 230, 230));
        TAAFontEx font(&t.canvas);
        font.SetQuality(aqHigh);
        TAAEffect& e = font.Effect();
        e.Shadow().SetEnabled(true);  // black, blur 80, opacity 70
        e.Shadow().SetColor(0);
        e.Shadow().SetOffsetX(8);
        e.Shadow().SetOffsetY(8);
        e.Gradual().SetEnabled(true);
        e.Gradual().SetStyle(gsTopToBottom);
        e.Gradual().SetStartColor(rgb(255, 255, 0));
        e.Gradual().SetEndColor(rgb(0, 0, 255));
        font.DrawEffectText(10, 10, gbk("■"));
        // The ramp over the 48 rows: entry r = from + r * (to - from) / 48,
        // truncated.  Row 5: red and green 255 - 1275 / 48 = 229, blue 26.
        // Row 39: red and green 255 - 9945 / 48 = 48, blue 207.  Full
        // coverage at full opacity sets the colour exactly.
        EXPECT_EQ(at(t.picture, 10 + 20, 10 + 5), (Bgr{26, 229, 229}));
        EXPECT_EQ(at(t.picture, 10 + 6, 10 + 39), (Bgr{207, 48, 48}));
        EXPECT_EQ(at(t.picture, 10 + 41, 10 + 22), (Bgr{116, 139, 139}));  // 5610 / 48 = 116
        // The shadow at (18, 18), right of the text: mask (37, 22) is inside
        // the square by more than the blur's reach, so still 255; the
        // opacity 70 makes c = 70 * 256 / 100 = 179, f = 255 * 179 >> 8 =
        // 178, and 230 + (178 * (0 - 230) >> 8) = 230 - 160 = 70.
        EXPECT_EQ(at(t.picture, 18 + 37, 18 + 22), (Bgr{70, 70, 70}));
        // Beyond the shadow's blur and above the text the light ground stays.
        EXPECT_EQ(at(t.picture, 85, 5), kBackground);
        EXPECT_EQ(at(t.picture, 18 + 44, 18 + 22), kBackground);
    }
    {
        // A stroke of 40 work pixels at four work pixels a pixel reaches 5
        // pixels out from the outline: mask columns 1..5 and 42..46 are
        // fully stroke, in its exact colour; the text lies over it in white.
        TestCanvas t(90, 90, "黑体", -48, rgb(230, 230, 230));
        TAAFontEx font(&t.canvas);
        font.SetQuality(aqHigh);
        font.Effect().Path().SetEnabled(true);
        font.Effect().Path().SetWidth(40);
        font.Effect().Path().SetColor(rgb(0, 128, 0));
        font.DrawEffectText(10, 10, gbk("■"));
        for (int x : {1, 3, 5, 42, 46}) EXPECT_EQ(at(t.picture, 10 + x, 30), (Bgr{0, 128, 0})) << x;
        EXPECT_EQ(at(t.picture, 10 + 20, 30), (Bgr{255, 255, 255}));
        EXPECT_EQ(at(t.picture, 10 + 20, 10 + 1), (Bgr{0, 128, 0}));  // above the square
        EXPECT_NE(at(t.picture, 10 + 47, 30), (Bgr{0, 128, 0})) << "the edge lies within column 47";
        EXPECT_EQ(at(t.picture, 10 + 49, 30), kBackground);
        EXPECT_EQ(at(t.picture, 9, 30), kBackground);
    }
}
