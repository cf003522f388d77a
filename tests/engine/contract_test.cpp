/*
 * Pins down how failures, drawing positions and settings look to a caller of the engine. Guarded
 * turns whatever a function throws into a TAAStatus, AsEngineErrors turns it into an EEngineError
 * with that status, and the Try methods of TAAFontEx answer with a status instead of throwing. A
 * draw leaves behind its text mask and the origins of text and shadow, and a refused draw leaves
 * those of the draw before. Effects behave as values: a copy has its own children and settings,
 * while the notification stays with the object it was given to.
 */
#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <vector>

#include "engine_test_support.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/engine_error.h"

// What the caption plug-ins build on: errors as statuses, where the text and
// its shadow went, effects they can copy, settings clamped on the way in.

using namespace engine;
using engine_test::gbk;
using engine_test::TestCanvas;
using platform::gdi::Bitmap;

namespace {

// The sizes are compared first so that the second picture is not read past its end. Only the byte
// count is compared, not width and height.
bool samePixels(const Bitmap& a, const Bitmap& b) {
    return a.sizeBytes() == b.sizeBytes() &&
           std::equal(a.bits(), a.bits() + a.sizeBytes(), b.bits());
}

}  // namespace

TEST(EngineErrors, EveryFailureBecomesOneStatusAndEngineErrorsPassThrough) {
    // The failures are plain function pointers, which a lambda converts to only while it captures
    // nothing.
    const struct {
        void (*fail)();
        TAAStatus status;
    } cases[] = {
        {[] {}, TAAStatus::Ok},
        {[] { throw EInvalidLine(); }, TAAStatus::InvalidLine},
        {[] { throw ETextTooLarge(); }, TAAStatus::TextTooLarge},
        {[] { throw EInvalidForeBmp(); }, TAAStatus::InvalidForeBmp},
        {[] { throw EConvertError("x"); }, TAAStatus::ConvertError},
        {[] { throw EInvalidGraphic("x"); }, TAAStatus::InvalidGraphic},
        {[] { throw platform::gdi::FontError("no font is installed"); },
         TAAStatus::FontUnavailable},
        {[] { throw std::bad_alloc(); }, TAAStatus::OutOfMemory},
        {[] { std::vector<double>(std::numeric_limits<std::size_t>::max() / 2); },
         TAAStatus::OutOfMemory},
        {[] { throw std::logic_error("a fault"); }, TAAStatus::Failed},
        {[] { throw 42; }, TAAStatus::Failed},
    };
    // The vector case asks for more elements than a vector can hold, which throws
    // std::length_error and not bad_alloc. That type derives from std::logic_error, yet one must
    // become OutOfMemory and the other Failed, so the length error has to be told apart first.
    for (const auto& c : cases) {
        EXPECT_EQ(Guarded(c.fail), c.status) << StatusText(c.status);
        // The throwing form lets only engine errors out, with the same status.
        try {
            AsEngineErrors(c.fail);
            // Reached only when nothing was thrown, which is right for the Ok case alone.
            EXPECT_EQ(c.status, TAAStatus::Ok);
        } catch (const EEngineError& e) {
            EXPECT_EQ(e.Status(), c.status) << e.what();
        } catch (...) {
            ADD_FAILURE() << "not an engine error: " << StatusText(c.status);
        }
    }
    EXPECT_STREQ(StatusText(TAAStatus::TextTooLarge), "Text too large!");
}

TEST(TAAFontEx, TheStatusFormsAnswerFailuresAndDrawLikeTheThrowingOnes) {
    // Two equal canvases get the same settings, one drawn on by the throwing methods and one by
    // the status forms, so any difference in the pictures comes from the form used.
    TestCanvas drawn(200, 80), tried(200, 80);
    TAAFontEx a(&drawn.canvas), b(&tried.canvas);
    for (TAAFontEx* f : {&a, &b}) {
        f->Effect().Shadow().SetEnabled(true);
        f->Effect().Path().SetEnabled(true);
    }
    a.DrawEffectText(4, 4, gbk("字幕"));
    platform::gdi::TextSize size;
    ASSERT_EQ(b.TryTextExtent(gbk("字幕"), size), TAAStatus::Ok);
    EXPECT_EQ(size, a.TextExtent(gbk("字幕")));
    ASSERT_EQ(b.TryDrawEffectText(4, 4, gbk("字幕")), TAAStatus::Ok);
    EXPECT_TRUE(samePixels(drawn.picture, tried.picture));

    // Too large to render: a status, nothing drawn, the masks and origins kept.
    const Bitmap before = tried.picture, textMask = b.TextMask();
    const TAAPoint origin = b.TextOrigin();
    // Two characters at this height need about 60000 x 30000 pixels, far more than a mask may
    // hold.
    tried.canvas.font.logical.height = -30000;
    EXPECT_EQ(b.TryDrawEffectText(9, 9, gbk("字幕")), TAAStatus::TextTooLarge);
    EXPECT_TRUE(samePixels(before, tried.picture));
    EXPECT_TRUE(samePixels(textMask, b.TextMask()));
    EXPECT_EQ(b.TextOrigin(), origin);
    // Overwritten with a small value, so that a call which returned Ok without filling in the size
    // would fail the width check.
    size = {7, 7};
    EXPECT_EQ(b.TryTextExtent(gbk("字幕"), size), TAAStatus::Ok) << "measuring still answers";
    EXPECT_GT(size.width, 30000);
}

TEST(TAAFontEx, TellsWhereTheTextAndItsShadowWereDrawn) {
    const struct {
        bool shadow;
        int offsetX, offsetY;
        TAAPoint text, shadowAt;
    } cases[] = {
        {true, -3, 2, {13, 5}, {10, 7}},
        {true, 4, -6, {10, 11}, {14, 5}},
        {true, -20, -20, {30, 25}, {10, 5}},
        {false, -3, 2, {10, 5}, {10, 5}},
    };
    // The text and shadow together start at the point asked for, (10, 5). With offset (-3, 2) the
    // shadow lies to the left, so the text moves right to 13 and the shadow stays at 10; downwards
    // the text stays at 5 and the shadow goes to 7. Without a shadow the offsets count for
    // nothing.
    for (const auto& c : cases) {
        TestCanvas t(200, 100);
        TAAFontEx font(&t.canvas);
        // At this quality full coverage reaches 255, the value searched for below; at aqNormal it
        // stops at 254.
        font.SetQuality(aqHigh);
        TAAShadow& s = font.Effect().Shadow();
        s.SetEnabled(c.shadow);
        s.SetOffsetX(c.offsetX);
        s.SetOffsetY(c.offsetY);
        s.SetBlur(0);
        s.SetAlpha(100);
        // A red shadow over its whole strength, without blur, cannot pass for the white text in
        // the pixel check.
        s.SetColor(platform::gdi::rgb(255, 0, 0));
        font.Effect().Gradual().SetEnabled(false);
        font.DrawEffectText(10, 5, gbk("口"));
        EXPECT_EQ(font.TextOrigin(), c.text) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(font.ShadowOrigin(), c.shadowAt) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(font.ShadowDrawn(), c.shadow);
        // The kept text mask laid at the text origin finds the white text
        // wherever it is full.
        const Bitmap& mask = font.TextMask();
        int full = 0;
        // The kept mask has three bytes to a pixel, hence x * 3, and the first byte stands for the
        // coverage.
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.row(y)[x * 3] == 255) {
                    ++full;
                    const std::uint8_t* p = t.picture.row(c.text.y + y) + (c.text.x + x) * 3;
                    ASSERT_EQ(p[0] + p[1] + p[2], 3 * 255) << x << "," << y;
                }
        // Guards against a mask without full pixels, for which the loop would have checked
        // nothing.
        EXPECT_GT(full, 20);
    }
}

TEST(TAAEffect, CopiesTakeTheSettingsButNeverTheNotification) {
    int originalHeard = 0, copyHeard = 0;
    TAAEffect original([&](TNotifyClass*) { ++originalHeard; });
    original.SetAlpha(40);
    original.Shadow().SetEnabled(true);
    original.Shadow().SetOffsetX(-7);
    original.Gradual().SetStyle(gsCenterToLR);
    // The setters above have notified the original; counting starts afresh so that anything heard
    // from here on comes from a copy.
    originalHeard = 0;

    std::vector<TAAEffect> kept{original, original};  // unsung, sung
    // Growing the vector may move its elements, so the effects must keep their settings through
    // that as well.
    kept.push_back(kept[0]);
    for (const TAAEffect& e : kept) {
        EXPECT_EQ(e.Alpha(), 40);
        EXPECT_TRUE(e.Shadow().Enabled());
        EXPECT_EQ(e.Shadow().OffsetX(), -7);
        EXPECT_EQ(e.Gradual().Style(), gsCenterToLR);
    }
    kept[1].SetAlpha(10);
    kept[1].Shadow().SetOffsetX(3);  // the copy's children are its own
    EXPECT_EQ(original.Alpha(), 40);
    EXPECT_EQ(original.Shadow().OffsetX(), -7);
    EXPECT_EQ(originalHeard, 0);

    // Assigning keeps the target's notification and notifies nobody.
    TAAEffect target([&](TNotifyClass*) { ++copyHeard; });
    // Takes over the settings of kept[1] but not its lack of a notification: the target's own
    // stays in place.
    target = kept[1];
    EXPECT_EQ(copyHeard, 0);
    EXPECT_EQ(target.Alpha(), 10);
    // The target's children report to the target, so a change to its shadow after the assignment
    // is heard exactly once.
    target.Shadow().SetAlpha(5);
    EXPECT_EQ(copyHeard, 1);
    EXPECT_EQ(originalHeard, 0);

    TAAShadow shadow = original.Shadow();
    EXPECT_EQ(shadow.OffsetX(), -7);
    shadow.SetOffsetX(1);
    EXPECT_EQ(originalHeard, 0) << "a copied child does not report to the effect";
}

TEST(TAAEffect, ValuesOutsideTheirRangesAreClampedOnTheWayIn) {
    TAAEffect e;
    // Each row gives a setter, a getter and the limits of one setting. The setters take an int, so
    // a value is clamped before it is narrowed to the setting's type.
    const struct {
        const char* name;
        void (*set)(TAAEffect&, int);
        int (*get)(const TAAEffect&);
        int lowest, highest;
    } settings[] = {
        {"alpha", [](TAAEffect& e, int v) { e.SetAlpha(v); },
         [](const TAAEffect& e) { return int{e.Alpha()}; }, 0, 100},
        {"blur", [](TAAEffect& e, int v) { e.SetBlur(v); },
         [](const TAAEffect& e) { return int{e.Blur()}; }, 0, 100},
        {"angle", [](TAAEffect& e, int v) { e.SetAngle(v); },
         [](const TAAEffect& e) { return int{e.Angle()}; }, -360, 360},
        {"noise", [](TAAEffect& e, int v) { e.SetNoise(v); },
         [](const TAAEffect& e) { return int{e.Noise()}; }, 0, 255},
        {"spray", [](TAAEffect& e, int v) { e.SetSpray(v); },
         [](const TAAEffect& e) { return int{e.Spray()}; }, 0, 100},
        {"stroke width", [](TAAEffect& e, int v) { e.Path().SetWidth(v); },
         [](const TAAEffect& e) { return e.Path().Width(); }, 0, 100},
        {"shadow alpha", [](TAAEffect& e, int v) { e.Shadow().SetAlpha(v); },
         [](const TAAEffect& e) { return int{e.Shadow().Alpha()}; }, 0, 100},
        {"shadow blur", [](TAAEffect& e, int v) { e.Shadow().SetBlur(v); },
         [](const TAAEffect& e) { return int{e.Shadow().Blur()}; }, 0, 100},
        {"offset x", [](TAAEffect& e, int v) { e.Shadow().SetOffsetX(v); },
         [](const TAAEffect& e) { return int{e.Shadow().OffsetX()}; }, -20, 20},
        {"offset y", [](TAAEffect& e, int v) { e.Shadow().SetOffsetY(v); },
         [](const TAAEffect& e) { return int{e.Shadow().OffsetY()}; }, -20, 20},
        {"gradient style", [](TAAEffect& e, int v) { e.Gradual().SetStyle(v); },
         [](const TAAEffect& e) { return int{e.Gradual().Style()}; }, 0, 5},
        {"texture mode", [](TAAEffect& e, int v) { e.Texture().SetMode(v); },
         [](const TAAEffect& e) { return int{e.Texture().Mode()}; }, 0, 3},
    };
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    for (const auto& s : settings) {
        // 256 + 44 would wrap to 44 in a byte; 7 is a gradient style past the last.
        for (int v : {kMin, s.lowest - 1, s.highest + 1, 300, 7, kMax}) {
            // What is expected depends on the range: 300 becomes 100 for alpha but stays 300 for
            // the angle, and 7 stays 7 for blur but becomes 3 for the texture mode.
            s.set(e, v);
            EXPECT_EQ(s.get(e), std::clamp(v, s.lowest, s.highest)) << s.name << " " << v;
        }
        // Both limits belong to the range and must come back unchanged.
        for (int v : {s.lowest, s.highest}) {
            s.set(e, v);
            EXPECT_EQ(s.get(e), v) << s.name;
        }
    }
}
