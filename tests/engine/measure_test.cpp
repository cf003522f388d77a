/*
 * Checks measureText against textExtent, which measures the same text directly at the enlarged
 * font size. The expected result is that extent divided by the scale and rounded up, then widened
 * for italic and turned for an escapement. The remaining cases cover empty text and heights whose
 * product with the scale is too large to draw or to hold in an int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine_test_support.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/text_measure.h"

using namespace platform::gdi;
using engine::measureText;
using engine_test::gbk;

namespace {

LogicalFont hei(int height) {
    LogicalFont font;
    font.faceName = gbk("黑体");
    font.height = height;
    return font;
}

}  // namespace

TEST(MeasureText, DividesTheScaledExtentRoundingUp) {
    const std::string text = gbk("字幕Ab");
    for (int scale = 1; scale <= 4; ++scale) {
        LogicalFont scaled = hei(-29 * scale);
        TextSize extent = textExtent(scaled, text);
        auto m = measureText(hei(-29), scale, text);
        // Adding scale - 1 before the division rounds up: an extent of 10 at scale 4 gives 13 / 4
        // = 3, so no partly used pixel is cut off.
        EXPECT_EQ(m.width, (extent.width + scale - 1) / scale) << scale;
        EXPECT_EQ(m.height, (extent.height + scale - 1) / scale) << scale;
        EXPECT_GT(m.width, 0);
    }
}

TEST(MeasureText, AnEmptyTextMeasuresNothingEvenInItalic) {
    LogicalFont font = hei(-29);
    // The italic widening is based on a mean width per byte, so zero bytes needs its own outcome:
    // no size at all.
    font.italic = true;
    auto m = measureText(font, 4, "");
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
}

TEST(MeasureText, ItalicWidensByThreeTenthsOfTheMeanByteWidth) {
    const std::string text = gbk("字幕Ab");  // 6 bytes
    LogicalFont upright = hei(-29), italic = upright;
    italic.italic = true;
    auto a = measureText(upright, 3, text);
    auto b = measureText(italic, 3, text);
    EXPECT_EQ(b.height, a.height);
    // The mean is taken over bytes, not characters, and after the division by the scale. A width
    // of 60 over 6 bytes gives 10 per byte, so italic adds 3.
    EXPECT_EQ(b.width, a.width + static_cast<int>(std::nearbyint(a.width / 6.0 * 0.3)));
}

TEST(MeasureText, ARightAngleSwapsWidthAndHeight) {
    const std::string text = gbk("字幕编辑");
    LogicalFont font = hei(-29);
    auto flat = measureText(font, 4, text);
    for (int escapement : {900, -900, 2700}) {
        font.escapement = escapement;
        auto turned = measureText(font, 4, text);
        // One pixel of slack allows for rounding of the turned box.
        EXPECT_LE(std::abs(turned.width - flat.height), 1) << escapement;
        EXPECT_LE(std::abs(turned.height - flat.width), 1) << escapement;
    }
    // Turned counter-clockwise by 90 degrees the text runs upwards: its own
    // top-left corner is at the bottom-left of the box.
    font.escapement = 900;
    auto up = measureText(font, 4, text);
    EXPECT_LE(std::abs(up.offsetX), 1);
    EXPECT_LE(std::abs(up.offsetY - up.height), 1);
}

TEST(MeasureText, HugeFontsMeasureAtTheLargestSizeInsteadOfWrapping) {
    // Times the scale, a height past the rasterizer's 65535-pixel em draws at
    // that em; one past the range of int stops at its end first.
    const std::string text = gbk("字A");
    LogicalFont largestFont = hei(-65535);
    largestFont.italic = true;
    const TextSize largest = textExtent(largestFont, text);
    // Times 4, -16384 becomes -65536, one past the em limit, and -1000000 goes far past it but
    // still fits an int. The last two overflow an int when multiplied, and the minimum cannot even
    // be negated in one.
    for (int height :
         {-16384, -1000000, -std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        LogicalFont font = hei(height);
        font.italic = true;
        auto m = measureText(font, 4, text);
        const int width = (largest.width + 3) / 4;
        // The text is 3 bytes long in GBK, two for the first character and one for the letter,
        // hence the division by 3.
        EXPECT_EQ(m.width, width + static_cast<int>(std::nearbyint(width / 3.0 * 0.3))) << height;
        EXPECT_EQ(m.height, (largest.height + 3) / 4) << height;
        font.escapement = 900;
        auto turned = measureText(font, 4, text);
        EXPECT_LE(std::abs(turned.width - m.height), 1) << height;
        EXPECT_LE(std::abs(turned.height - m.width), 1) << height;
    }
}
