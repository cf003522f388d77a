/*
 * Renders short texts into the two 8-bit masks of a TAAMask, one for the text and one for its
 * stroke, and checks them by size, by ink or byte for byte. A mask reaches its canvas through the
 * TAAFont it belongs to and picks up the canvas font at each render, so tests change t.canvas.font
 * between renders. RenderMask fills both masks; the filters then rework the text mask in place,
 * and rows can be read only once there are buffers. Most tests keep copies of the rows and compare
 * them after a further render, filter or refusal. The ink checks depend on the installed fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine_test_support.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/aa_mask.h"
#include "plugins/engine/stroke_walk.h"

using namespace engine;
using engine_test::gbk;
using engine_test::TestCanvas;

namespace {

// Returns a copy, top row first, that later renders and filters cannot change. Only Width() bytes
// of each row are taken, so the padding up to RowStride() cannot make equal masks look different.
std::vector<std::uint8_t> rows(const TAAMask& mask, bool stroke) {
    std::vector<std::uint8_t> out;
    for (int r = 0; r < mask.Height(); ++r) {
        const std::uint8_t* row = stroke ? mask.StrokeMaskRow(r) : mask.TextMaskRow(r);
        out.insert(out.end(), row, row + mask.Width());
    }
    return out;
}

// An empty vector gives 0, since max_element would then return end(), which must not be
// dereferenced.
int maxOf(const std::vector<std::uint8_t>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

TEST(TAAMask, ANewMaskIsNormalQualityWithoutBuffers) {
    TAAMask mask(nullptr);
    EXPECT_EQ(mask.Quality(), aqNormal);
    EXPECT_EQ(mask.Scale(), 3);
    EXPECT_THROW(mask.TextMaskRow(0), EInvalidLine);
    const struct {
        TAAQuality quality;
        int scale;
    } scales[] = {{aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}};
    // The scale is the number of work pixels along each side of a mask pixel, so at aqHigh 4 x 4 =
    // 16 of them make up one.
    for (const auto& s : scales) {
        mask.SetQuality(s.quality);
        EXPECT_EQ(mask.Scale(), s.scale);
    }
}

TEST(TAAMask, DoesNothingWithoutACanvas) {
    TAAFont font(nullptr);
    TAAMask& mask = font.Mask();
    EXPECT_EQ(mask.MeasureText(gbk("字幕")).width, 0);
    // These calls return nothing to check; this part fails only if one of them throws or crashes.
    mask.RenderMask(gbk("字幕"), true, 3);
    mask.BlurMask(100);
    mask.EdgeOutline();
    mask.SprayMask(5);
    mask.MirrorHorizontal();
    mask.MirrorVertical();
    // A mask with buffers is not copied into one without a canvas either.
    TestCanvas t(10, 10);
    TAAFont drawn(&t.canvas);
    drawn.Mask().RenderMask(gbk("字幕"), true, 3);
    mask.Assign(drawn.Mask());
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_EQ(mask.Height(), 0);
    EXPECT_EQ(mask.RowStride(), 0);
    EXPECT_TRUE(mask.TextMaskView().empty());
    EXPECT_THROW(mask.TextMaskRow(0), EInvalidLine);
    EXPECT_THROW(mask.StrokeMaskRow(0), EInvalidLine);
}

TEST(TAAMask, RendersChineseAndLatinWithTheInstalledFonts) {
    TestCanvas t(10, 10, "黑体", -29);
    const std::string text = gbk("字幕Ab");
    // Checked first because the ink figures below would mean little if the font lacked one of the
    // glyphs.
    EXPECT_EQ(platform::gdi::missingGlyphCount(t.canvas.font.logical, text), 0);
    TAAFont font(&t.canvas);
    for (TAAQuality q : {aqHigh, aqNormal, aqLow, aqNone}) {
        font.SetQuality(q);
        TAAMask& mask = font.Mask();
        mask.RenderMask(text, false, 3);
        EXPECT_EQ(mask.Width(), mask.MeasureText(text).width);
        EXPECT_GT(mask.Width(), 60);
        EXPECT_GT(mask.Height(), 25);
        // Rows are padded to a multiple of four bytes: a width of 61 gives a stride of 64.
        EXPECT_EQ(mask.RowStride(), (mask.Width() + 3) / 4 * 4);
        const auto text8 = rows(mask, false);
        // At aqNormal even the most covered pixel stops at 254, so a search for full coverage by
        // the value 255 finds nothing at that quality.
        EXPECT_EQ(maxOf(text8), q == aqNormal ? 254 : 255) << int(q);
        const auto lit = std::count_if(text8.begin(), text8.end(), [](auto v) { return v > 0; });
        EXPECT_GT(lit, static_cast<long>(text8.size() / 10));
        EXPECT_EQ(maxOf(rows(mask, true)), 0) << "stroke off leaves the stroke mask clear";
    }
}

TEST(TAAMask, StoresRowsBottomUpWithTheTopRowFirstToTheAccessors) {
    TestCanvas t(10, 10, "黑体", -40);
    TAAFont font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAMask& mask = font.Mask();
    mask.RenderMask("T", false, 0);
    ASSERT_GT(mask.Height(), 2);
    // Row 0, the top one, lies at the highest address, so the row pointer goes down by one stride
    // as the row number goes up.
    EXPECT_EQ(mask.TextMaskRow(0) - mask.TextMaskRow(1), mask.RowStride());
    // The bar of a T lies in the upper half: the fullest row is there.
    int best = 0, bestSum = -1;
    for (int r = 0; r < mask.Height(); ++r) {
        int sum = 0;
        for (int x = 0; x < mask.Width(); ++x) sum += mask.TextMaskRow(r)[x];
        // The strict comparison keeps the first of equally full rows, the one nearest the top.
        if (sum > bestSum) best = r, bestSum = sum;
    }
    EXPECT_LT(best, mask.Height() / 2);
    try {
        // The first row number past the end. A plain try block is used here because the message is
        // checked as well as the type.
        mask.StrokeMaskRow(mask.Height());
        FAIL() << "no exception";
    } catch (const EInvalidLine& e) {
        EXPECT_STREQ(e.what(), "Invalid line!");
    }
    EXPECT_THROW(mask.TextMaskRow(-1), EInvalidLine);
}

TEST(TAAMask, AStrokeOfThreeAtHighQualityIsUnderOnePixelWide) {
    TestCanvas t(10, 10, "黑体", -48);
    TAAFont font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAMask& mask = font.Mask();
    mask.RenderMask(gbk("一"), true, 3);
    // Across the bar of 一 the stroke crosses each column twice, a few tenths
    // of a pixel wide each time: no column holds more than two pixels' worth.
    const int column = mask.Width() / 2;
    // Adds up one column's coverage, where 255 is one whole pixel. A sum of 0 would mean that the
    // column missed the stroke.
    int total = 0;
    for (int r = 0; r < mask.Height(); ++r) total += mask.StrokeMaskRow(r)[column];
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 2 * 255);
}

TEST(TAAMask, FiltersLeaveTheStrokeMaskAsRendered) {
    TestCanvas t(10, 10, "黑体", -29);
    TAAFont font(&t.canvas);
    TAAMask& mask = font.Mask();
    mask.RenderMask(gbk("字幕"), true, 6);
    const auto stroke = rows(mask, true);
    const auto text = rows(mask, false);
    // Without ink in the stroke mask the comparison after the filters would hold for two blank
    // masks and prove nothing.
    ASSERT_GT(maxOf(stroke), 0);
    mask.EdgeOutline();
    mask.BlurMask(100);
    mask.SprayMask(3);
    mask.MirrorHorizontal();
    mask.MirrorVertical();
    EXPECT_EQ(rows(mask, true), stroke);
    EXPECT_NE(rows(mask, false), text);
}

TEST(TAAMask, AssignCopiesSizeQualityAndBothMasks) {
    TestCanvas t(10, 10, "黑体", -29);
    TAAFont font(&t.canvas);
    font.SetQuality(aqLow);
    font.Mask().RenderMask(gbk("字幕"), true, 4);
    // Built on the same font and so on a canvas; a mask without one stays empty after Assign.
    TAAMask copy(&font);
    copy.Assign(font.Mask());
    EXPECT_EQ(copy.Quality(), aqLow);
    EXPECT_EQ(copy.Scale(), 2);
    EXPECT_EQ(copy.Width(), font.Mask().Width());
    EXPECT_EQ(copy.Height(), font.Mask().Height());
    EXPECT_EQ(copy.RowStride(), font.Mask().RowStride());
    EXPECT_EQ(copy.WorkStride(), font.Mask().WorkStride());
    EXPECT_EQ(rows(copy, false), rows(font.Mask(), false));
    EXPECT_EQ(rows(copy, true), rows(font.Mask(), true));
    copy.BlurMask(100);
    EXPECT_NE(rows(copy, false), rows(font.Mask(), false)) << "the copy owns its buffers";
    // A mask never rendered copies as empty.
    copy.Assign(TAAMask(&font));
    // The copy held a rendered text until now, so assigning an empty mask must also drop the old
    // buffers.
    EXPECT_EQ(copy.Width(), 0);
    EXPECT_EQ(copy.Height(), 0);
    EXPECT_THROW(copy.TextMaskRow(0), EInvalidLine);
}

TEST(TAAMask, ARotatedTextStaysInsideItsBox) {
    TestCanvas t(10, 10, "黑体", -29);
    // The escapement is in tenths of a degree, so 300 turns the baseline by 30 degrees.
    t.canvas.font.logical.escapement = 300;
    TAAFont font(&t.canvas);
    TAAMask& mask = font.Mask();
    mask.RenderMask(gbk("字幕编辑"), false, 0);
    const auto text = rows(mask, false);
    ASSERT_GT(maxOf(text), 0);
    // The box of text turned by 30 degrees: the corners are empty.
    EXPECT_EQ(mask.TextMaskRow(0)[mask.Width() - 1] | mask.TextMaskRow(mask.Height() - 1)[0], 0);
    // The ink is centred in the box and spans most of it both ways.
    int left = mask.Width(), right = -1, top = mask.Height(), bottom = -1;
    // The limits start out reversed, left at the width and right at -1, so the first lit pixel
    // sets all four.
    for (int r = 0; r < mask.Height(); ++r)
        for (int x = 0; x < mask.Width(); ++x)
            if (mask.TextMaskRow(r)[x] > 0)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, r),
                bottom = std::max(bottom, r);
    EXPECT_NEAR((left + right) / 2.0, mask.Width() / 2.0, mask.Width() * 0.1);
    EXPECT_NEAR((top + bottom) / 2.0, mask.Height() / 2.0, mask.Height() * 0.1);
    EXPECT_GT(right - left, mask.Width() * 0.7);
    EXPECT_GT(bottom - top, mask.Height() * 0.6);
}

TEST(TAAMask, ATextBeyondTheRenderLimitsIsRefusedAndTheMasksStay) {
    TestCanvas t(10, 10, "黑体", -29);
    TAAFont font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAMask& mask = font.Mask();
    mask.RenderMask(gbk("字幕"), true, 3);
    // The size and both masks of a good render, which every refused render below has to leave in
    // place.
    const int width = mask.Width(), height = mask.Height();
    const auto text = rows(mask, false), stroke = rows(mask, true);
    // Each case passes one limit: the mask's pixels, or a work picture's
    // bytes at the scale of the quality.
    const struct {
        int fontHeight;
        TAAQuality quality;
        const char* text;
        int strokeWidth;
    } cases[] = {
        {-20000, aqNone, "字幕", 3},  // 40000 x 20000 target pixels
        // 8000 x 2000 target pixels (under the limit), but 32400 x 8400 work
        // pixels with the stroke's margin.
        {-2000, aqHigh, "字幕字幕", 100},
        {std::numeric_limits<int>::min(), aqLow, "字", 3},
    };
    for (const auto& c : cases) {
        t.canvas.font.logical.height = c.fontHeight;
        font.SetQuality(c.quality);
        // Measuring still answers for a text that is too large to render, even with the lowest int
        // as the font height.
        const TextMeasure m = mask.MeasureText(gbk(c.text));
        // The width of 100 singles out the second case. Its 8000 x 2000 = 16 million mask pixels
        // pass the first limit, so the refusal must come from the work picture: (8000 + 100) * 4
        // by (2000 + 100) * 4, about 272 million pixels.
        if (c.strokeWidth == 100) {
            EXPECT_LE(std::int64_t{m.width} * m.height, TAAMask::kMaxMaskPixels);
        }
        try {
            mask.RenderMask(gbk(c.text), true, c.strokeWidth);
            FAIL() << c.fontHeight;
        } catch (const ETextTooLarge& e) {
            EXPECT_STREQ(e.what(), "Text too large!");
        }
        // Neither the quality set above nor the refused render may disturb the masks, so the
        // limits have to be checked before the old buffers are given up.
        EXPECT_EQ(mask.Width(), width);
        EXPECT_EQ(mask.Height(), height);
        EXPECT_EQ(rows(mask, false), text);
        EXPECT_EQ(rows(mask, true), stroke);
    }
}

TEST(TAAMask, StrokeWidthsOutsideTheDialogsRangeRenderSafely) {
    TestCanvas t(10, 10, "黑体", -29);
    TAAFont font(&t.canvas);
    font.SetQuality(aqHigh);
    TAAMask& mask = font.Mask();
    mask.RenderMask(gbk("字"), true, 1);
    const auto text = rows(mask, false), thinnest = rows(mask, true);
    // The pixel count of the whole mask. The stroke does not enlarge the box, so it serves for
    // every width below.
    const int full = static_cast<int>(thinnest.size());
    const struct {
        int width;
        bool coversAll;  // a pen wider than the text covers every pixel
    } cases[] = {{-50, false},
                 {0, false},
                 {8, false},
                 {5000, true},
                 {std::numeric_limits<int>::max(), true}};
    for (const auto& c : cases) {
        mask.RenderMask(gbk("字"), true, c.width);
        // The pen width must affect neither the text mask nor its size, as the rows are compared
        // whole.
        EXPECT_EQ(rows(mask, false), text) << c.width;
        const auto stroke = rows(mask, true);
        // Widths of 0 and below are drawn as 1, so -50 and 0 must give exactly the thinnest
        // stroke.
        if (c.width <= 1) {
            EXPECT_EQ(stroke, thinnest) << "a one-pixel pen, as for width 1";
        }
        const auto covered = std::count(stroke.begin(), stroke.end(), 255);
        if (c.coversAll) {
            EXPECT_EQ(covered, full) << c.width;
        } else {
            EXPECT_LT(covered, full) << c.width;
        }
    }
}

TEST(StrokeFigures, ClosesAFigureWhereItsLastPointCarriesTheCloseFlag) {
    // A figure from (4, 4) over a Bezier to (28, 4) and a line down to
    // (28, 28): the closing line back to (4, 4) runs along the diagonal.
    using namespace platform::gdi;
    // The points run from (28, 28) to (4, 28) and then by a Bezier up to (4, 4), so only a closing
    // line can cross the diagonal. A Bezier takes three points, two controls and an end; the
    // parameters put the close flag on the first or the last of them.
    const auto figure = [](std::uint8_t lineType, std::uint8_t bezierEndType,
                           std::uint8_t bezierFirstType) {
        Path path;
        path.add({28, 28}, kPathMoveTo);
        path.add({4, 28}, lineType);
        path.add({4, 16}, bezierFirstType);
        path.add({4, 10}, kPathBezierTo);
        path.add({4, 4}, bezierEndType);
        return path;
    };
    // Both pixels lie on the diagonal, well away from the other two sides, so a pen of 2 reaches
    // them only through the closing line.
    const auto onDiagonal = [](const Path& path) {
        Bitmap work(32, 32, PixelFormat::Gray8);
        strokeFigures(work.view(), path, 2);
        return work.row(16)[16] == 255 && work.row(10)[10] == 255;
    };
    const std::uint8_t closedBezier = kPathBezierTo | kPathClose;
    const std::uint8_t closedLine = kPathLineTo | kPathClose;
    EXPECT_TRUE(onDiagonal(figure(kPathLineTo, closedBezier, kPathBezierTo)));
    EXPECT_FALSE(onDiagonal(figure(kPathLineTo, kPathBezierTo, kPathBezierTo)));
    EXPECT_FALSE(onDiagonal(figure(kPathLineTo, kPathBezierTo, closedBezier)))
        << "the flag belongs on the last point";
    // A closing line returns to the start too.
    Path line;
    line.add({28, 28}, kPathMoveTo);
    line.add({4, 4}, kPathLineTo);
    line.add({28, 4}, closedLine);
    Bitmap work(32, 32, PixelFormat::Gray8);
    strokeFigures(work.view(), line, 2);
    // The drawn lines go from (28, 28) to (4, 4) and on to (28, 4). Row 16 meets the diagonal at
    // column 16, so ink at column 28 can only come from the closing line down the right side.
    EXPECT_EQ(work.row(16)[28], 255);
}

TEST(TAAMask, ATextRenderedAgainComesOutAsItDidAndOnlyForTheSameFontAndStroke) {
    // The masks of recent renders are kept for drawing the same text again.
    TestCanvas t(10, 10, "黑体", -29);
    TAAFont font(&t.canvas);
    TAAMask& mask = font.Mask();
    // Hands back copies of both masks, so a result can still be compared after the next render has
    // replaced them.
    const auto render = [&](const char* text, bool strokeOn, int width) {
        mask.RenderMask(gbk(text), strokeOn, width);
        return std::pair{rows(mask, false), rows(mask, true)};
    };
    const auto first = render("字幕", true, 4);
    const auto other = render("卡拉", true, 4);
    EXPECT_NE(other.first, first.first);
    // Another text was rendered in between, so this must bring back the first one and not simply
    // the last render.
    EXPECT_EQ(render("字幕", true, 4), first);
    EXPECT_NE(render("字幕", true, 9).second, first.second) << "another pen width";
    EXPECT_EQ(maxOf(render("字幕", false, 4).second), 0) << "the stroke off";
    t.canvas.font.logical.height = -30;
    EXPECT_NE(render("字幕", true, 4).first, first.first) << "another font size";
    font.SetQuality(aqHigh);
    // Changing the quality does not empty the mask; the last render stays until the next one.
    EXPECT_NE(mask.Width(), 0);
    // Back to the first height, so that the quality is the only difference from the first render.
    t.canvas.font.logical.height = -29;
    EXPECT_NE(render("字幕", true, 4).first, first.first) << "another quality";
    // A filter on the mask leaves the kept render as it was.
    font.SetQuality(aqNormal);
    mask.RenderMask(gbk("字幕"), true, 4);
    // Mirrors the mask in place. If the mask shared its buffers with the kept render, the next
    // render would come out mirrored.
    mask.MirrorHorizontal();
    EXPECT_EQ(render("字幕", true, 4), first);
    // Drops the kept renders, so the comparison below sets a fresh render against one that was
    // kept.
    mask.ForgetRenders();
    EXPECT_EQ(render("字幕", true, 4), first) << "rendered anew, the same";
}
