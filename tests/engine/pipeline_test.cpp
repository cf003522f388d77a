/*
 * Draws text through TAAFontEx and TAABlend onto small canvases and compares the picture with a
 * blend recomputed here pixel by pixel. A draw shapes the text mask, keeps copies of the text,
 * shadow and stroke masks, and blends the shadow or stroke before the text. The tests read those
 * kept masks after the draw and feed their coverage to blendStep, so placement, order, opacity and
 * fill are checked without storing reference images. The later tests apply single mask steps by
 * hand to a plain mask and expect the pipeline to arrive at the same coverage. Others check that
 * the canvas font, the brush and the kept masks survive draws that fail or leave an effect out.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine_test_support.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/effect_fills.h"
#include "plugins/engine/mask_filters.h"

using namespace engine;
using engine_test::gbk;
using engine_test::TestCanvas;
using platform::gdi::Bitmap;
using platform::gdi::Color;
using platform::gdi::rgb;

namespace {

using Bgr = std::array<int, 3>;

Bgr bgrAt(const Bitmap& b, int x, int y) {
    // Pixels are three bytes in the order blue, green, red. They are widened to int so that
    // differences between channels can go negative.
    const std::uint8_t* p = b.row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

Bgr bgrOf(Color c) {
    return {platform::gdi::blueOf(c), platform::gdi::greenOf(c), platform::gdi::redOf(c)};
}

// One blend step written out: f = coverage * c / 256, then each channel moves
// f/256 of the way.
Bgr blendStep(Bgr under, int coverage, int alphaPercent, Bgr colour) {
    // The percentage becomes a factor out of 256, rounded down: 100 gives 256, 50 gives 128 and 35
    // gives 89.
    const int c = alphaPercent * 256 / 100;
    const int f = (coverage * c) >> 8;
    if (f == 0) return under;
    // Without this case full coverage would fall short of the colour: from 0 to 255 a step of
    // 255/256 ends at 254.
    if (f == 255) return colour;
    // The shift rounds a negative step down, so darkening moves at least one level: from 1 towards
    // 0 with f = 128 the product -128 becomes -1. A division would truncate it to 0.
    for (int k = 0; k < 3; ++k) under[k] += (f * (colour[k] - under[k])) >> 8;
    return under;
}

int coverage(const Bitmap& grey, int x, int y) {
    // Points outside the mask count as uncovered, so callers can loop over the whole canvas and
    // pass shifted, even negative, coordinates.
    if (x < 0 || y < 0 || x >= grey.width() || y >= grey.height()) return 0;
    // The kept masks are grey with three bytes per pixel, so the first channel stands for all
    // three.
    return grey.row(y)[x * 3];
}

const char* const kText = "字幕A";

}  // namespace

TEST(TAAFontEx, TextExtentGrowsByTheShadowOffsets) {
    TestCanvas t(10, 10);
    TAAFontEx font(&t.canvas);
    const auto plain = font.TextExtent(gbk(kText));
    font.Effect().Shadow().SetEnabled(true);
    font.Effect().Shadow().SetOffsetX(-3);
    font.Effect().Shadow().SetOffsetY(2);
    const auto grown = font.TextExtent(gbk(kText));
    // The extent grows by the size of the offset whatever its sign: -3 adds 3 to the width here,
    // and -4 adds 4 to the height below.
    EXPECT_EQ(grown.width, plain.width + 3);
    EXPECT_EQ(grown.height, plain.height + 2);
    EXPECT_EQ(font.TextWidth(gbk(kText)), grown.width);
    EXPECT_EQ(font.TextHeight(gbk(kText)), grown.height);
    font.Effect().Shadow().SetOffsetX(2);
    font.Effect().Shadow().SetOffsetY(-4);
    EXPECT_EQ(font.TextExtent(gbk(kText)).width, plain.width + 2);
    EXPECT_EQ(font.TextExtent(gbk(kText)).height, plain.height + 4);
}

TEST(TAAFontEx, PlacesTextAndShadowByTheOffsetsAndBlendsTheShadowAtBothOpacities) {
    TestCanvas t(200, 80);
    const Bitmap before = t.picture;
    TAAFontEx font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAEffect& e = font.Effect();
    e.SetAlpha(50);
    e.Shadow().SetEnabled(true);
    // With no shadow blur the offsets and the two opacities are what this test is about. The
    // shadow's own opacity is left unset, so the 70 used below is its starting value.
    e.Shadow().SetBlur(0);
    e.Shadow().SetOffsetX(-3);
    e.Shadow().SetOffsetY(2);
    e.Shadow().SetColor(rgb(255, 0, 0));
    const int x = 10, y = 5;
    font.DrawEffectText(x, y, gbk(kText));

    const Bitmap& text = font.TextMask();
    const Bitmap& shadow = font.ShadowMask();
    ASSERT_EQ(text.width(), font.Mask().Width());
    ASSERT_EQ(shadow.width(), text.width());
    // Text at (x + 3, y), shadow at (x, y + 2); the shadow at 70 * 50 / 100 = 35.
    for (int py = 0; py < t.picture.height(); ++py)
        for (int px = 0; px < t.picture.width(); ++px) {
            // The order of the two steps matters: the shadow is blended into the old picture
            // first, and the text then goes over that result. A shadow offset of -3 pushes the
            // text 3 to the right, so the shadow itself still starts at x.
            Bgr expected = bgrAt(before, px, py);
            expected = blendStep(expected, coverage(shadow, px - x, py - y - 2), 35,
                                 bgrOf(rgb(255, 0, 0)));
            expected = blendStep(expected, coverage(text, px - x - 3, py - y), 50,
                                 bgrOf(t.canvas.font.color));
            ASSERT_EQ(bgrAt(t.picture, px, py), expected) << px << "," << py;
        }
    EXPECT_EQ(t.canvas.brush.style, platform::gdi::BrushStyle::Clear);
}

TEST(TAAFontEx, FullCoverageAtFullOpacityGivesTheExactColourStrokeUnderText) {
    TestCanvas t(200, 80);
    const Bitmap before = t.picture;
    TAAFontEx font(&t.canvas);
    font.SetQuality(aqHigh);
    font.Effect().Path().SetEnabled(true);
    font.Effect().Path().SetWidth(8);
    font.Effect().Path().SetColor(rgb(0, 0, 255));
    font.DrawEffectText(0, 0, gbk(kText));
    const Bitmap& text = font.TextMask();
    const Bitmap& stroke = font.StrokeMask();
    // Records that at least one pixel had full coverage. Otherwise the exact-colour check could
    // pass without having looked at a single pixel.
    bool sawFull = false;
    for (int py = 0; py < text.height(); ++py)
        for (int px = 0; px < text.width(); ++px) {
            // The stroke colour rgb(0, 0, 255) is {255, 0, 0} in the blue, green, red order of
            // Bgr. The stroke goes first so that the white text covers it.
            Bgr expected =
                blendStep(bgrAt(before, px, py), coverage(stroke, px, py), 100, {255, 0, 0});
            expected = blendStep(expected, coverage(text, px, py), 100, {255, 255, 255});
            ASSERT_EQ(bgrAt(t.picture, px, py), expected);
            if (coverage(text, px, py) == 255) {
                sawFull = true;
                EXPECT_EQ(bgrAt(t.picture, px, py), (Bgr{255, 255, 255}));
            }
        }
    EXPECT_TRUE(sawFull);
}

TEST(TAAFontEx, BlursTheCanvasTextButKeepsTheTextMaskSharp) {
    TestCanvas sharpCanvas(200, 80), blurredCanvas(200, 80);
    TAAFontEx sharp(&sharpCanvas.canvas), blurred(&blurredCanvas.canvas);
    // The text blur acts after the text mask has been kept. The kept masks must therefore be
    // identical while the two pictures differ, and the second check proves that the blur ran at
    // all.
    blurred.Effect().SetBlur(100);
    sharp.DrawEffectText(0, 0, gbk(kText));
    blurred.DrawEffectText(0, 0, gbk(kText));
    const Bitmap& a = sharp.TextMask();
    const Bitmap& b = blurred.TextMask();
    ASSERT_EQ(a.sizeBytes(), b.sizeBytes());
    EXPECT_TRUE(std::equal(a.bits(), a.bits() + a.sizeBytes(), b.bits()));
    EXPECT_FALSE(std::equal(sharpCanvas.picture.bits(),
                            sharpCanvas.picture.bits() + sharpCanvas.picture.sizeBytes(),
                            blurredCanvas.picture.bits()));
}

TEST(TAAFontEx, FillsThroughTheGradientWhenTheTexturePictureIsEmpty) {
    TestCanvas t(200, 80);
    const Bitmap before = t.picture;
    TAAFontEx font(&t.canvas);
    // The texture is switched on but has no picture, so the fill has to fall through to the
    // gradient instead of to the font colour.
    font.Effect().Texture().SetEnabled(true);
    font.Effect().Gradual().SetEnabled(true);
    font.Effect().Gradual().SetStartColor(rgb(255, 0, 0));
    font.Effect().Gradual().SetEndColor(rgb(0, 0, 255));
    font.DrawEffectText(0, 0, gbk(kText));
    const Bitmap& text = font.TextMask();
    Bitmap ramp;
    // The ramp is rebuilt at the size of the text mask because its colours are spread over the
    // given width and height. Another size would put different colours at the same pixel.
    gradientFill(ramp, text.width(), text.height(), font.Effect().Gradual());
    for (int py = 0; py < text.height(); ++py)
        for (int px = 0; px < text.width(); ++px)
            ASSERT_EQ(
                bgrAt(t.picture, px, py),
                blendStep(bgrAt(before, px, py), coverage(text, px, py), 100, bgrAt(ramp, px, py)));
}

TEST(TAAFontEx, FillsThroughATexturePicture) {
    TestCanvas t(200, 80);
    TAAFontEx font(&t.canvas);
    // A single-pixel picture gives the fill one colour everywhere, so the check does not depend on
    // how the picture is laid over the text.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(qRgb(0, 200, 0));
    TexturePicture picture;
    picture.SetImage(image);
    font.Effect().Texture().SetEnabled(true);
    font.Effect().Texture().SetPicture(&picture);
    // The gradient is on as well, which shows that a usable texture picture takes precedence over
    // it.
    font.Effect().Gradual().SetEnabled(true);
    font.SetQuality(aqHigh);
    font.DrawEffectText(0, 0, gbk(kText));
    const Bitmap& text = font.TextMask();
    int full = 0;
    for (int py = 0; py < text.height(); ++py)
        for (int px = 0; px < text.width(); ++px)
            if (coverage(text, px, py) == 255) {
                // Only pixels at full coverage show the fill unmixed. Counting them makes sure the
                // loop compared something.
                ++full;
                EXPECT_EQ(bgrAt(t.picture, px, py), (Bgr{0, 200, 0}));
            }
    EXPECT_GT(full, 0);
}

TEST(TAAFontEx, ARotationLeavesTheCanvasFontAsItWas) {
    TestCanvas t(200, 200);
    TAAFontEx font(&t.canvas);
    font.Effect().SetAngle(90);
    // A second renderer without an angle gives the flat size on the same canvas.
    const auto flat = TAAFontEx(&t.canvas).TextExtent(gbk(kText));
    const auto turned = font.TextExtent(gbk(kText));
    EXPECT_LE(std::abs(turned.width - flat.height), 1);
    font.DrawEffectText(0, 0, gbk(kText));
    // The angle belongs to the effect. Whatever the draw does to the canvas font on the way, the
    // escapement must read 0 again afterwards.
    EXPECT_EQ(t.canvas.font.logical.escapement, 0);
    EXPECT_LE(std::abs(font.TextMask().height() - flat.width), 1);
}

TEST(TAAFontEx, DrawsNothingForAnEmptyText) {
    TestCanvas t(20, 20);
    const Bitmap before = t.picture;
    TAAFontEx font(&t.canvas);
    font.DrawEffectText(0, 0, "");
    EXPECT_TRUE(std::equal(before.bits(), before.bits() + before.sizeBytes(), t.picture.bits()));
    // Without a canvas there is neither a font to measure with nor a picture to draw on, so the
    // draw returns quietly and the width is 0.
    TAAFontEx orphan(nullptr);
    orphan.DrawEffectText(0, 0, gbk(kText));
    EXPECT_EQ(orphan.TextExtent(gbk(kText)).width, 0);
}

TEST(TAABlend, RejectsAFillOfAnotherSizeAndClipsAtTheCanvasEdge) {
    TestCanvas t(30, 30);
    TAAFontEx font(&t.canvas);
    font.Mask().RenderMask(gbk(kText), false, 0);
    // The foreground picture must match the mask in size, since it supplies one colour per mask
    // pixel. A 3 by 3 bitmap does not match, and BlendPicture throws instead of reading beyond it.
    font.Blender().ForeBmp().reset(3, 3, platform::gdi::PixelFormat::Bgr24);
    try {
        font.Blender().BlendPicture(font.Mask(), 0, 0, false, 0, 100);
        FAIL();
    } catch (const EInvalidForeBmp& e) {
        EXPECT_STREQ(e.what(), "Invalid foreground bitmap!");
    }
    // Partly and wholly outside the canvas: only the inside changes.
    const Bitmap before = t.picture;
    font.Blender().Blend(font.Mask(), -20, 25, rgb(255, 0, 0), false, 0, 100);
    font.Blender().Blend(font.Mask(), 500, 500, rgb(255, 0, 0), false, 0, 100);
    const TAAMask& mask = font.Mask();
    for (int py = 0; py < 30; ++py)
        for (int px = 0; px < 30; ++px) {
            // With the mask placed at (-20, 25), canvas column 0 shows mask column 20 and canvas
            // row 25 shows mask row 0. Only canvas rows 25 to 29 can change, and mx never drops
            // below 20, so it needs no lower bound.
            const int mx = px + 20, my = py - 25;
            const int m = mx < mask.Width() && my >= 0 ? mask.TextMaskRow(my)[mx] : 0;
            ASSERT_EQ(bgrAt(t.picture, px, py),
                      blendStep(bgrAt(before, px, py), m, 100, {0, 0, 255}))
                << px << "," << py;
        }
}

TEST(TAABlend, OpacitiesAboveOneHundredBlendAsOneHundred) {
    // A byte of opacity beyond 100 (a damaged style file, or the shadow's
    // opacity times the text's) would push f past 255 and the channels out
    // of their range.
    TestCanvas reference(120, 50);
    TAAFontEx referenceFont(&reference.canvas);
    referenceFont.Mask().RenderMask(gbk(kText), true, 4);
    referenceFont.Blender().Blend(referenceFont.Mask(), 0, 0, rgb(250, 10, 128), true,
                                  rgb(5, 200, 60), 100);
    // Just above the limit is already too much: 101 gives a factor of 258, and (255 * 258) >> 8 is
    // 256, one more than a full step. At 150 it would be 382.
    for (int alpha : {101, 150, 255, 100000}) {
        TestCanvas t(120, 50);
        TAAFontEx font(&t.canvas);
        font.Mask().RenderMask(gbk(kText), true, 4);
        font.Blender().Blend(font.Mask(), 0, 0, rgb(250, 10, 128), true, rgb(5, 200, 60), alpha);
        EXPECT_TRUE(std::equal(t.picture.bits(), t.picture.bits() + t.picture.sizeBytes(),
                               reference.picture.bits()))
            << alpha;
    }
    // Through the pipeline: shadow 100 x text 255 / 100 blends the shadow at 100.
    TestCanvas a(200, 80), b(200, 80);
    TAAFontEx clamped(&a.canvas), full(&b.canvas);
    for (TAAFontEx* f : {&clamped, &full}) {
        f->Effect().Shadow().SetEnabled(true);
        f->Effect().Shadow().SetAlpha(100);
    }
    // The product with the text's opacity is 100 * 255 / 100 = 255 for the shadow, and the text
    // itself is at 255 too. Both must end up like the plain 100 on the other canvas.
    clamped.Effect().SetAlpha(255);
    full.Effect().SetAlpha(100);
    clamped.DrawEffectText(3, 3, gbk(kText));
    full.DrawEffectText(3, 3, gbk(kText));
    EXPECT_TRUE(
        std::equal(a.picture.bits(), a.picture.bits() + a.picture.sizeBytes(), b.picture.bits()));
}

TEST(TAAFontEx, ATextTooLargeToRenderDrawsNothingAndRestoresTheFont) {
    TestCanvas t(50, 50);
    TAAFontEx font(&t.canvas);
    // A slanted font, a stroke and a shadow give the failing draw state to undo and several masks
    // it could leave half replaced.
    font.Effect().SetAngle(30);
    font.Effect().Path().SetEnabled(true);
    font.Effect().Shadow().SetEnabled(true);
    // This draw succeeds and fills the picture and the kept masks, so that the failed one has
    // something it could damage.
    font.DrawEffectText(0, 0, gbk(kText));
    const Bitmap before = t.picture;
    const Bitmap textMask = font.TextMask();
    t.canvas.font.logical.height = -30000;
    EXPECT_GT(font.TextExtent(gbk(kText)).width, 30000) << "measuring still answers";
    EXPECT_THROW(font.DrawEffectText(0, 0, gbk(kText)), ETextTooLarge);
    EXPECT_EQ(t.canvas.font.logical.escapement, 0);
    EXPECT_EQ(t.canvas.font.logical.height, -30000);
    EXPECT_EQ(t.canvas.brush.style, platform::gdi::BrushStyle::Clear);
    EXPECT_TRUE(std::equal(before.bits(), before.bits() + before.sizeBytes(), t.picture.bits()));
    // The kept text mask still belongs to the last draw that worked. The size is asserted first
    // because the byte comparison reads both buffers with one length.
    ASSERT_EQ(font.TextMask().sizeBytes(), textMask.sizeBytes());
    EXPECT_TRUE(std::equal(textMask.bits(), textMask.bits() + textMask.sizeBytes(),
                           font.TextMask().bits()));
}

TEST(TAABlend, ASolidBrushLaysTheTextOnABoxInTheBrushColour) {
    TestCanvas t(200, 80);
    t.canvas.brush.style = platform::gdi::BrushStyle::Solid;
    t.canvas.brush.color = rgb(1, 2, 3);
    TAAFontEx font(&t.canvas);
    font.DrawEffectText(0, 0, gbk(kText));
    EXPECT_EQ(bgrAt(t.picture, 0, 0), (Bgr{3, 2, 1}));
    // The first column to the right of the mask keeps the canvas background, so the box is exactly
    // as wide as the text mask.
    EXPECT_EQ(bgrAt(t.picture, font.TextMask().width(), 0), (Bgr{80, 60, 40}));

    // With a shadow the box goes under the shadow alone: the text is laid
    // over it with a clear brush, and the brush is solid again afterwards.
    TestCanvas s(200, 80);
    const Bitmap before = s.picture;
    s.canvas.brush.style = platform::gdi::BrushStyle::Solid;
    s.canvas.brush.color = rgb(1, 2, 3);
    TAAFontEx shadowed(&s.canvas);
    TAAShadow& shadow = shadowed.Effect().Shadow();
    shadow.SetEnabled(true);
    shadow.SetBlur(0);
    shadow.SetOffsetX(-3);
    shadow.SetOffsetY(2);
    shadowed.DrawEffectText(0, 0, gbk(kText));
    const int w = shadowed.TextMask().width();
    // Both probe pixels must be free of glyph coverage, or their colour would come from the text
    // or the shadow instead of showing whether a box was laid there.
    ASSERT_EQ(coverage(shadowed.TextMask(), w - 1, 0), 0);
    ASSERT_EQ(coverage(shadowed.ShadowMask(), 0, 0), 0);
    // The offset of -3 puts the text at x = 3, so column w + 2 is the last one of its mask. The
    // shadow's box covers columns 0 to w - 1 from row 2 down, so this pixel lies only within the
    // text's area and must stay unpainted.
    EXPECT_EQ(bgrAt(s.picture, w + 2, 0), bgrAt(before, w + 2, 0));  // the text's box only
    EXPECT_EQ(bgrAt(s.picture, 0, 2), (Bgr{3, 2, 1}));               // the shadow's box
    EXPECT_EQ(s.canvas.brush.style, platform::gdi::BrushStyle::Solid);
}

// Each step of the pipeline against the plain text mask with that one step
// applied by hand: the steps must run, on the right mask, in their order.
namespace {

// The coverage of a kept 24-bit grey mask as an 8-bit picture.
Bitmap coverageOf(const Bitmap& grey) {
    Bitmap out(grey.width(), grey.height(), platform::gdi::PixelFormat::Gray8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) out.row(y)[x] = grey.row(y)[x * 3];
    return out;
}

bool sameCoverage(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    // Rows are compared through row(y) and only over the width, so row order in memory and padding
    // at the end of a row do not count.
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
    return true;
}

// The text mask of kText without any effect.
Bitmap plainMask() {
    // Uses default settings throughout. The tests that compare with this mask must keep the same
    // quality and canvas font, or the masks differ before a step is applied.
    TestCanvas t(200, 80);
    TAAFontEx font(&t.canvas);
    font.DrawEffectText(0, 0, gbk(kText));
    return coverageOf(font.TextMask());
}

}  // namespace

TEST(Pipeline, ShapesTheTextMaskBeforeKeepingIt) {
    // Each entry pairs the setting that switches a step on with the filter calls that should have
    // the same result. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    const struct {
        const char* name;
        void (*set)(TAAEffect&);
        void (*byHand)(const platform::gdi::ImageView&);
    } steps[] = {
        {"outline", [](TAAEffect& e) { e.SetOutline(true); },
         [](const platform::gdi::ImageView& m) { edgeOutline(m); }},
        {"spray", [](TAAEffect& e) { e.SetSpray(3); },
         [](const platform::gdi::ImageView& m) {
             Random fresh;  // a new renderer's generator
             sprayMask(m, 3, fresh);
         }},
        {"horizontal mirror", [](TAAEffect& e) { e.SetHorzMirror(true); },
         [](const platform::gdi::ImageView& m) { mirrorHorizontal(m); }},
        {"vertical mirror", [](TAAEffect& e) { e.SetVertMirror(true); },
         [](const platform::gdi::ImageView& m) { mirrorVertical(m); }},
        {"outline then spray", [](TAAEffect& e) { e.SetOutline(true), e.SetSpray(2); },
         [](const platform::gdi::ImageView& m) {
             edgeOutline(m);
             // The random draws decide which pixel goes where, so a generator that had already
             // been used would scatter the mask differently. The outline comes first, because
             // outlining a sprayed mask gives other values.
             Random fresh;
             sprayMask(m, 2, fresh);
         }},
    };
    const Bitmap plain = plainMask();
    for (const auto& s : steps) {
        TestCanvas t(200, 80);
        TAAFontEx font(&t.canvas);
        s.set(font.Effect());
        font.DrawEffectText(0, 0, gbk(kText));
        Bitmap expected = plain;
        s.byHand(expected.view());
        // Guards the next check: if the filter left this text unchanged, the comparison would pass
        // even when the pipeline skipped the step.
        EXPECT_FALSE(sameCoverage(expected, plain)) << s.name << " changes the mask";
        EXPECT_TRUE(sameCoverage(coverageOf(font.TextMask()), expected)) << s.name;
    }
}

TEST(Pipeline, TheShadowIsTheTextMaskBlurredByTheShadowsBlur) {
    TestCanvas t(200, 80);
    TAAFontEx font(&t.canvas);
    font.Effect().Shadow().SetEnabled(true);
    font.Effect().Shadow().SetBlur(60);
    font.Effect().SetBlur(100);  // the text's own blur does not reach the shadow
    font.DrawEffectText(0, 0, gbk(kText));
    Bitmap expected = plainMask();
    // The shadow starts from the mask as it was before the text blur, so blurring the plain mask
    // once with 60 must reproduce it.
    blurMask(expected.view(), 60);
    EXPECT_TRUE(sameCoverage(coverageOf(font.ShadowMask()), expected));
    EXPECT_TRUE(sameCoverage(coverageOf(font.TextMask()), plainMask()));
}

TEST(Pipeline, TheStrokeMaskKeepsItsContentWhileTheStrokeIsOff) {
    TestCanvas t(200, 80);
    TAAFontEx font(&t.canvas);
    font.Effect().Path().SetEnabled(true);
    font.Effect().Path().SetWidth(8);
    font.DrawEffectText(0, 0, gbk(kText));
    const Bitmap stroke = font.StrokeMask();
    ASSERT_FALSE(stroke.empty());
    font.Effect().Path().SetEnabled(false);
    // A different text is drawn with the stroke off. A stroke mask that was rebuilt or cleared by
    // this draw would no longer match the copy taken above.
    font.DrawEffectText(0, 0, gbk("口"));
    EXPECT_TRUE(
        std::equal(stroke.bits(), stroke.bits() + stroke.sizeBytes(), font.StrokeMask().bits()) &&
        stroke.sizeBytes() == font.StrokeMask().sizeBytes());
}

TEST(Pipeline, NoiseScattersTheFontColourAndAGradientFill) {
    // Full coverage shows the fill itself: 128 moved by -20..19.
    for (const bool gradient : {false, true}) {
        TestCanvas t(200, 80);
        TAAFontEx font(&t.canvas);
        font.SetQuality(aqHigh);
        t.canvas.font.color = rgb(128, 128, 128);
        font.Effect().Gradual().SetEnabled(gradient);
        // Both ends of the gradient have the font colour's value, so the two runs share one
        // expected range and differ only in which fill the noise is applied to.
        font.Effect().Gradual().SetStartColor(rgb(128, 128, 128));
        font.Effect().Gradual().SetEndColor(rgb(128, 128, 128));
        font.Effect().SetNoise(40);
        font.DrawEffectText(0, 0, gbk(kText));
        const Bitmap& text = font.TextMask();
        // The limits start crossed, so the first full pixel sets both. If there were none, they
        // would stay at 255 and 0 and the checks below would fail.
        int lowest = 255, highest = 0;
        for (int py = 0; py < text.height(); ++py)
            for (int px = 0; px < text.width(); ++px)
                if (coverage(text, px, py) == 255)
                    for (int v : bgrAt(t.picture, px, py))
                        lowest = std::min(lowest, v), highest = std::max(highest, v);
        // Noise of 40 allows 40 different shifts, giving 128 - 20 = 108 and 128 + 19 = 147. Both
        // ends must actually turn up among the full pixels.
        EXPECT_EQ(lowest, 108) << gradient;
        EXPECT_EQ(highest, 147) << gradient;
    }
}
