// Kernel results worked out by hand on tiny pictures.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "common/kernels/kernels.h"
#include "common/kernels/reference.h"
#include "kernel_test_support.h"

using namespace common::kernels;
using namespace kernel_test;

namespace {

using Pixels = std::vector<std::vector<int>>;  // one entry per pixel, row by row

// Reads only the window, row by row from y = 0, in the order that frameWith uses for its list; the
// guard is checked separately.
Pixels pixelsOf(Canvas& c) {
    Pixels out;
    for (int y = 0; y < c.view.height; ++y)
        for (int x = 0; x < c.view.width; ++x) out.push_back(c.pixel(x, y));
    return out;
}

// A 4 x 3 frame of grey 200, with the changes listed as {x, y, {b, g, r}}.
struct Change {
    int x, y;
    std::vector<int> bytes;
};
// Changes must lie inside width x height, as the index c.y * width + c.x is not checked. The
// default size is the one expectBoth uses.
Pixels frameWith(std::vector<Change> changes, int width = 4, int height = 3) {
    Pixels out(width * height, {200, 200, 200});
    for (const Change& c : changes) out[c.y * width + c.x] = c.bytes;
    return out;
}

// The 2 x 2 title: the key (1, 2, 3) top left, black, white, and (50, 100, 150).
void drawTitle(Canvas& title) {
    // The kernels take the colour of the picture's first pixel as the key, so this one must stay
    // unlike the other three or they would be skipped too.
    title.setPixel(0, 0, {1, 2, 3});
    title.setPixel(1, 0, {0, 0, 0});
    title.setPixel(0, 1, {255, 255, 255});
    title.setPixel(1, 1, {50, 100, 150});
}

// Runs a kernel in both its forms on fresh frames and checks both.
template <typename Draw>
void expectBoth(const Pixels& expected, Draw draw, const char* what, int width = 4,
                int height = 3) {
    // Each form gets a new frame, so the second cannot pass on what the first has drawn.
    for (bool fast : {true, false}) {
        Canvas frame(width, height, PixelFormat::Bgr24);
        frame.fill(200);
        const auto guard = frame.allBytes();
        draw(frame.view, fast);
        EXPECT_EQ(pixelsOf(frame), expected) << what << (fast ? " (fast)" : " (reference)");
        // Nothing outside the frame's window changed.
        Canvas untouched(width, height, PixelFormat::Bgr24);
        auto after = frame.allBytes();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x) {
                // The offset of one window byte within the whole storage. Giving these bytes their
                // old values back leaves only the guard to differ in the comparison below.
                const std::size_t i = frame.at(0, y) - frame.storage.bits() + x;
                after[i] = guard[i];
            }
        EXPECT_EQ(after, guard) << what << ": bytes outside the frame changed";
    }
}

}  // namespace

TEST(KernelGolden, WriteBmpSkipsTheKeyAndBlendsByAlpha) {
    Canvas title(2, 2, PixelFormat::Bgr24);
    drawTitle(title);
    struct Case {
        Point at;
        int alpha;
        Pixels expected;
    };
    // Each byte becomes (200 * (100 - alpha) + s * alpha) / 100, rounded down: at alpha 50 white
    // gives (10000 + 12750) / 100 = 227. At (1, 1) the title's black pixel (1, 0) lands on (2, 1),
    // and the key's place stays 200.
    const Case cases[] = {
        {{1, 1}, 0, frameWith({})},
        {{1, 1},
         50,
         frameWith({{2, 1, {100, 100, 100}}, {1, 2, {227, 227, 227}}, {2, 2, {125, 150, 175}}})},
        {{1, 1},
         100,
         frameWith({{2, 1, {0, 0, 0}}, {1, 2, {255, 255, 255}}, {2, 2, {50, 100, 150}}})},
        // Clipping at each edge: only the pixels that land inside are drawn.
        {{-1, -1}, 100, frameWith({{0, 0, {50, 100, 150}}})},
        {{3, -1}, 100, frameWith({{3, 0, {255, 255, 255}}})},
        {{-1, 2}, 100, frameWith({{0, 2, {0, 0, 0}}})},
        {{3, 2}, 100, frameWith({})},  // only the key lands inside
        {{4, 0}, 100, frameWith({})},
        {{0, -2}, 100, frameWith({})},
    };
    for (const Case& c : cases)
        expectBoth(
            c.expected,
            [&](const ImageView& frame, bool fast) {
                const auto alpha = static_cast<std::uint8_t>(c.alpha);
                // True is expected in all of these cases, also where alpha is 0 or no pixel lands
                // in the frame.
                EXPECT_TRUE(fast ? WriteBmp(title.view, frame, c.at, alpha)
                                 : reference::WriteBmp(title.view, frame, c.at, alpha));
            },
            "WriteBmp");
}

TEST(KernelGolden, TheKeyColourIsEqualInAllThreeBytes) {
    // The key, then pixels that differ from it in exactly one byte: blue,
    // green, red.  Only the key is skipped.
    Canvas title(4, 1, PixelFormat::Bgr24);
    title.setPixel(0, 0, {1, 2, 3});
    title.setPixel(1, 0, {0, 2, 3});
    title.setPixel(2, 0, {1, 3, 3});
    title.setPixel(3, 0, {1, 2, 4});
    Canvas mask(4, 1, PixelFormat::Gray8);
    mask.fill(255);
    const Pixels copied = frameWith({{1, 0, {0, 2, 3}}, {2, 0, {1, 3, 3}}, {3, 0, {1, 2, 4}}});
    // o = 99: c' = (200 + 99 s) div 100.
    const Pixels blended = frameWith({{1, 0, {2, 3, 4}}, {2, 0, {2, 4, 4}}, {3, 0, {2, 3, 5}}});
    expectBoth(
        copied,
        [&](const ImageView& frame, bool fast) {
            fast ? WriteBmp(title.view, frame, {0, 0}, 100)
                 : reference::WriteBmp(title.view, frame, {0, 0}, 100);
        },
        "WriteBmp");
    expectBoth(
        copied,
        [&](const ImageView& frame, bool fast) {
            // Flag 'C' draws without a fade, which is why the plain copy of WriteBmp is expected
            // here.
            fast ? WriteBmpEx(title.view, frame, {0, 0}, 100, 0, 'C')
                 : reference::WriteBmpEx(title.view, frame, {0, 0}, 100, 0, 'C');
        },
        "WriteBmpEx");
    expectBoth(
        blended,
        [&](const ImageView& frame, bool fast) {
            fast ? Blend(title.view, frame, mask.view, {0, 0}, 100)
                 : reference::Blend(title.view, frame, mask.view, {0, 0}, 100);
        },
        "Blend");
    // Far from the borders, so that the fade leaves o = 99.
    Canvas wide(120, 1, PixelFormat::Bgr24), wideMask(120, 1, PixelFormat::Gray8);
    wideMask.fill(255);
    for (int x = 0; x < 120; ++x) std::memcpy(wide.at(x, 0), title.at(x % 4, 0), 3);
    expectBoth(
        [&] {
            Pixels out(120, {200, 200, 200});
            // The fade is measured from the frame's borders, not the picture's. For alpha 100 it
            // is 100 / 2 = 50 columns deep, and columns 60 to 63 are at least 56 away from either
            // end.
            for (int x = 60; x < 64; ++x) out[x] = blended[x - 60];
            return out;
        }(),
        [&](const ImageView& frame, bool fast) {
            ConstImageView part = wide.constView(), partMask = wideMask.constView();
            part.top = wide.at(0, 0);
            // Narrowing the width alone turns the first four columns into a picture of their own,
            // again with the key in front.
            part.width = 4;
            partMask.width = 4;
            fast ? BlendEx(part, frame, partMask, {60, 0}, 100, 0, 'A')
                 : reference::BlendEx(part, frame, partMask, {60, 0}, 100, 0, 'A');
        },
        "BlendEx", 120, 1);
}

TEST(KernelGolden, AShadowBroughtBackByItsOffsetLandsWhereTheSumPutsIt) {
    // INT32_MIN + INT32_MAX = -1: the mask's second column lands on the
    // frame's first.
    Canvas shadow(2, 1, PixelFormat::Gray8);
    shadow.fill(255);
    expectBoth(
        frameWith({{0, 1, {0, 0, 255}}}),
        [&](const ImageView& frame, bool fast) {
            // Neither the position nor the offset can be judged alone: each is far outside, and
            // only their sum tells that a column lands. The row is 0 + 1, and opacity 100 over a
            // mask of 255 paints pure red.
            fast ? BlendShadow(INT32_MAX, 1, 0x0000FF, 100, shadow.view, frame, {INT32_MIN, 0})
                 : reference::BlendShadow(INT32_MAX, 1, 0x0000FF, 100, shadow.view, frame,
                                          {INT32_MIN, 0});
        },
        "BlendShadow");
}

TEST(KernelGolden, BlendThroughTheMask) {
    Canvas title(2, 2, PixelFormat::Bgr24);
    drawTitle(title);
    Canvas mask(2, 2, PixelFormat::Gray8);
    // The upper row stays undrawn for two different reasons: the left pixel is the key although
    // its mask is 255, the right one has the mask 0.
    mask.setPixel(0, 0, {255});
    mask.setPixel(1, 0, {0});
    mask.setPixel(0, 1, {255});
    mask.setPixel(1, 1, {128});
    struct Case {
        Point at;
        int alpha;
        Pixels expected;
    };
    // o = (alpha * m) >> 8 and c' = (200 * (100 - o) + s * o) / 100, both rounded down. At alpha
    // 50 and m = 255, o is 49 and white gives (10200 + 12495) / 100 = 226. When clipped, a pixel
    // keeps its own mask byte: at (-1, -1) the one that lands still has 128.
    const Case cases[] = {
        {{1, 1}, 0, frameWith({})},
        // o = 49 and 25.
        {{1, 1}, 50, frameWith({{1, 2, {226, 226, 226}}, {2, 2, {162, 175, 187}}})},
        // alpha 100, m 255: o = 99, 99 % source and 1 % destination.
        {{1, 1}, 100, frameWith({{1, 2, {254, 254, 254}}, {2, 2, {125, 150, 175}}})},
        {{-1, -1}, 100, frameWith({{0, 0, {125, 150, 175}}})},
        {{3, 1}, 100, frameWith({{3, 2, {254, 254, 254}}})},
    };
    for (const Case& c : cases)
        expectBoth(
            c.expected,
            [&](const ImageView& frame, bool fast) {
                const auto alpha = static_cast<std::uint8_t>(c.alpha);
                fast ? Blend(title.view, frame, mask.view, c.at, alpha)
                     : reference::Blend(title.view, frame, mask.view, c.at, alpha);
            },
            "Blend");
}

TEST(KernelGolden, BlendDrawsNothingBeyondASmallerMask) {
    Canvas title(2, 2, PixelFormat::Bgr24);
    drawTitle(title);
    Canvas mask(1, 2, PixelFormat::Gray8);  // covers only the left column
    // The right column has no mask byte at all and must stay 200, as if masked out. Of the left
    // column only the lower pixel shows, since the upper one is the key.
    mask.fill(255);
    expectBoth(
        frameWith({{0, 1, {254, 254, 254}}}),
        [&](const ImageView& frame, bool fast) {
            fast ? Blend(title.view, frame, mask.view, {0, 0}, 100)
                 : reference::Blend(title.view, frame, mask.view, {0, 0}, 100);
        },
        "Blend with a small mask");
}

TEST(KernelGolden, ShadowBlend) {
    Canvas shadow(2, 2, PixelFormat::Gray8);
    shadow.setPixel(0, 0, {255});
    shadow.setPixel(1, 0, {128});
    shadow.setPixel(0, 1, {0});
    shadow.setPixel(1, 1, {64});
    const std::int32_t red = 0x0000FF;  // bytes blue 0, green 0, red 255
    struct Case {
        int opacity;
        Pixels expected;
    };
    // k = 256 * opacity / 100 and w = (k * m) >> 8. Below full weight a byte becomes (200 * (256 -
    // w) + s * w) >> 8: for w = 128 that is 100 for blue and green and 227 for red. For w = 255
    // this would give red 254, so the expected 255 needs a case of its own.
    const Case cases[] = {
        // Opacity 100: w = m, and m 255 paints the colour exactly.
        {100, frameWith({{2, 1, {0, 0, 255}}, {3, 1, {100, 100, 227}}, {3, 2, {150, 150, 213}}})},
        // Opacity 50: k = 128, w = 127, 64, 32.
        {50,
         frameWith({{2, 1, {100, 100, 227}}, {3, 1, {150, 150, 213}}, {3, 2, {175, 175, 206}}})},
        {0, frameWith({})},
    };
    for (const Case& c : cases)
        expectBoth(
            c.expected,
            [&](const ImageView& frame, bool fast) {
                const auto opacity = static_cast<std::uint8_t>(c.opacity);
                // The shadow lands at (1, 1) + (1, 0).
                fast ? BlendShadow(1, 0, red, opacity, shadow.view, frame, {1, 1})
                     : reference::BlendShadow(1, 0, red, opacity, shadow.view, frame, {1, 1});
            },
            "BlendShadow");
}

TEST(KernelGolden, BaseBandRamps) {
    Canvas band(4, 3, PixelFormat::Bgr24);
    // The band has one colour throughout, equal to its first pixel, and is still expected to be
    // drawn: this kernel has no key.
    band.fill(0);
    // Takes one grey per column or one per row and repeats it over the 4 x 3 frame; an empty first
    // list selects the rows.
    auto rowsOf = [](std::vector<int> byColumn, std::vector<int> byRow) {
        Pixels out;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const int v = byColumn.empty() ? byRow[y] : byColumn[x];
                out.push_back({v, v, v});
            }
        return out;
    };
    struct Case {
        char ramp;
        int alpha;
        Pixels expected;
    };
    // Weights run in 256ths of a percent. Alpha 100 over 3 rows steps by 25600 / 3 = 8533, so row
    // 1 has (25600 - 8533) >> 8 = 66 and black leaves 200 * 34 / 100 = 68. Dividing by the full
    // count means that 'A' and 'C' end one step above 0, and 'B' and 'D' one step below alpha.
    const Case cases[] = {
        {'A', 100, rowsOf({0, 50, 100, 150}, {})},    // weight 100, 75, 50, 25
        {'B', 100, rowsOf({200, 150, 100, 50}, {})},  // weight 0, 25, 50, 75
        {'C', 100, rowsOf({}, {0, 68, 134})},         // v = -8533: weight 100, 66, 33
        {'D', 100, rowsOf({}, {200, 134, 68})},       // weight 0, 33, 66
        {'E', 100, rowsOf({}, {0, 0, 0})},
        {'A', 50, rowsOf({100, 126, 150, 176}, {})},  // h = -3200: weight 50, 37, 25, 12
        {'x', 50, rowsOf({}, {100, 100, 100})},
    };
    for (const Case& c : cases)
        expectBoth(
            c.expected,
            [&](const ImageView& frame, bool fast) {
                const auto alpha = static_cast<std::uint8_t>(c.alpha);
                fast ? WriteBaseBMP(band.view, frame, {0, 0}, c.ramp, alpha)
                     : reference::WriteBaseBMP(band.view, frame, {0, 0}, c.ramp, alpha);
            },
            "WriteBaseBMP");
}

TEST(KernelGolden, BaseBandWiderThanItsStepIsConstant) {
    // alpha 1 over 300 columns: the step 256 / 300 is 0, so the weight is 1 everywhere.
    Canvas band(300, 1, PixelFormat::Bgr24);
    band.fill(0);
    // 'B' otherwise starts at weight 0 and with a step of 0 would remain there. The expected 198 =
    // 200 * 99 / 100 means that a zero step gives both ramps the full alpha in every column.
    for (char ramp : {'A', 'B'})
        expectBoth(
            Pixels(300, {198, 198, 198}),
            [&](const ImageView& frame, bool fast) {
                fast ? WriteBaseBMP(band.view, frame, {0, 0}, ramp, 1)
                     : reference::WriteBaseBMP(band.view, frame, {0, 0}, ramp, 1);
            },
            "WriteBaseBMP wide", 300, 1);
}

TEST(KernelGolden, EmptyBaseBandIsNeverDividedBy) {
    std::uint8_t pixels[9] = {};
    // 'A' and 'B' divide by the number of columns, 'C' and 'D' by the number of rows. So each
    // letter meets a zero divisor in one of the two bands, and an integer division by it would be
    // undefined.
    for (char ramp : {'A', 'B', 'C', 'D'}) {
        const ConstImageView noColumns{pixels, 0, 3, 0, PixelFormat::Bgr24};
        const ConstImageView noRows{pixels, 3, 0, 9, PixelFormat::Bgr24};
        expectBoth(
            frameWith({}),
            [&](const ImageView& frame, bool fast) {
                for (const auto& band : {noColumns, noRows})
                    fast ? WriteBaseBMP(band, frame, {0, 0}, ramp, 100)
                         : reference::WriteBaseBMP(band, frame, {0, 0}, ramp, 100);
            },
            "WriteBaseBMP empty");
    }
}

namespace {

// A 16-wide row with alpha or opacity 10: D = 5, so columns 0..5 and 10..15
// fade.  The source is black with the key (9, 9, 9) at its first pixel.
constexpr int kFadeWidth = 16;

// A 16 x 1 and a 1 x 16 picture are read back in the same order, so one list of greys serves both
// directions.
Pixels line(std::vector<int> values, bool vertical) {
    Pixels out;
    for (int v : values) out.push_back({v, v, v});
    (void)vertical;  // one pixel per position either way
    return out;
}

}  // namespace

TEST(KernelGolden, EdgeFadesAtBothBorders) {
    // Axis 0 fades along the columns and axis 1 along the rows. Turning the picture with the axis
    // must give the same sixteen values.
    for (bool vertical : {false, true}) {
        const int w = vertical ? 1 : kFadeWidth, h = vertical ? kFadeWidth : 1;
        const std::uint8_t axis = vertical ? 1 : 0;
        Canvas title(w, h, PixelFormat::Bgr24);
        title.fill(0);
        title.setPixel(0, 0, {9, 9, 9});
        Canvas mask(w, h, PixelFormat::Gray8);
        mask.fill(255);
        Canvas shadow(w, h, PixelFormat::Gray8);
        shadow.fill(255);

        // Percent 0, 2, ..., 10, then 10, then 8, ..., 0: c' = 2 (100 - C).
        expectBoth(
            line({200, 196, 192, 188, 184, 180, 180, 180, 180, 180, 180, 184, 188, 192, 196, 200},
                 vertical),
            [&](const ImageView& frame, bool fast) {
                // The distance is counted to the nearer end and gives 2 percent a step, up to 10.
                // Column 3 has 6 percent, so black leaves 200 * 94 / 100 = 188; column 12, 3 away
                // from column 15, is the same.
                fast ? WriteBmpEx(title.view, frame, {0, 0}, 10, axis, 'A')
                     : reference::WriteBmpEx(title.view, frame, {0, 0}, 10, axis, 'A');
            },
            "WriteBmpEx", w, h);
        // o = (2 distance 255) >> 8: 1, 3, 5, 7, 9.
        expectBoth(
            line({200, 198, 194, 190, 186, 182, 182, 182, 182, 182, 182, 186, 190, 194, 198, 200},
                 vertical),
            [&](const ImageView& frame, bool fast) {
                // The mask of 255 takes a little off each step: distance 4 gives (8 * 255) >> 8 =
                // 7 instead of 8, hence 186 where WriteBmpEx has 184.
                fast ? BlendEx(title.view, frame, mask.view, {0, 0}, 10, axis, 'A')
                     : reference::BlendEx(title.view, frame, mask.view, {0, 0}, 10, axis, 'A');
            },
            "BlendEx", w, h);
        // k = 25; w = (5 distance 255) >> 8: 0, 4, 9, 14, 19, 24; middle 24.
        expectBoth(
            line({200, 196, 192, 189, 185, 181, 181, 181, 181, 181, 181, 185, 189, 192, 196, 200},
                 vertical),
            [&](const ImageView& frame, bool fast) {
                // k = 256 * 10 / 100 = 25, spread over 5 steps of 5. Distance 3 gives w = (15 *
                // 255) >> 8 = 14 and (200 * 242) >> 8 = 189. Column 0 stays 200 because its weight
                // is 0; a shadow has no key.
                fast ? BlendShadowEx(0, 0, 0, 10, shadow.view, frame, {0, 0}, axis, 'A')
                     : reference::BlendShadowEx(0, 0, 0, 10, shadow.view, frame, {0, 0}, axis, 'A');
            },
            "BlendShadowEx", w, h);
    }
}

TEST(KernelGolden, OtherEdgeFlags) {
    Canvas title(kFadeWidth, 1, PixelFormat::Bgr24);
    title.fill(0);
    title.setPixel(0, 0, {9, 9, 9});
    Canvas mask(kFadeWidth, 1, PixelFormat::Gray8);
    mask.fill(255);
    // Without a fade the first pixel would be drawn like the rest, so its 200 comes from the key
    // alone. The others are 200 * 90 / 100 = 180, or 182 through the mask, where o is 9.
    Pixels flat(kFadeWidth, {180, 180, 180});
    flat[0] = {200, 200, 200};
    Pixels blended(kFadeWidth, {182, 182, 182});
    blended[0] = {200, 200, 200};
    for (char flag : {'B', 'C', '\0'}) {
        // WriteBmpEx and BlendShadowEx draw without fade.
        expectBoth(
            flat,
            [&](const ImageView& frame, bool fast) {
                fast ? WriteBmpEx(title.view, frame, {0, 0}, 10, 0, flag)
                     : reference::WriteBmpEx(title.view, frame, {0, 0}, 10, 0, flag);
            },
            "WriteBmpEx without fade", kFadeWidth, 1);
        // All sixteen columns change, the first included, because the shadow kernel knows no key:
        // w = (25 * 255) >> 8 = 24 gives 181.
        expectBoth(
            Pixels(kFadeWidth, {181, 181, 181}),
            [&](const ImageView& frame, bool fast) {
                fast ? BlendShadowEx(0, 0, 0, 10, mask.view, frame, {0, 0}, 0, flag)
                     : reference::BlendShadowEx(0, 0, 0, 10, mask.view, frame, {0, 0}, 0, flag);
            },
            "BlendShadowEx without fade", kFadeWidth, 1);
        // BlendEx: 'B' is Blend, anything else draws nothing.
        expectBoth(
            flag == 'B' ? blended : Pixels(kFadeWidth, {200, 200, 200}),
            [&](const ImageView& frame, bool fast) {
                fast ? BlendEx(title.view, frame, mask.view, {0, 0}, 10, 0, flag)
                     : reference::BlendEx(title.view, frame, mask.view, {0, 0}, 10, 0, flag);
            },
            "BlendEx other flags", kFadeWidth, 1);
    }
}

TEST(KernelGolden, PictureLeftOfTheFrameDrawsFromItsEleventhColumn) {
    Canvas title(14, 1, PixelFormat::Bgr24);
    // Each column carries its own number as grey, so the result names the source columns that were
    // drawn. The key is column 0, which lies outside, and none of the four visible columns equals
    // it.
    for (int j = 0; j < 14; ++j) title.setPixel(j, 0, {j, j, j});
    expectBoth(
        Pixels{{10, 10, 10}, {11, 11, 11}, {12, 12, 12}, {13, 13, 13}},
        [&](const ImageView& frame, bool fast) {
            fast ? WriteBmp(title.view, frame, {-10, 0}, 100)
                 : reference::WriteBmp(title.view, frame, {-10, 0}, 100);
        },
        "WriteBmp at -10", 4, 1);
}

TEST(KernelGolden, ColoursResolveSystemColoursToTheDefaultScheme) {
    // A plain colour has red in its low byte: 0x11 is red and 0x33 blue.
    EXPECT_EQ(resolveColour(0x00332211), (Rgb{0x11, 0x22, 0x33}));
    // With the high byte 0xFF the low byte is an index and not a red value: 15 gives the grey 240
    // and 5 gives white. 0xEE lies beyond the system colours that Windows defines and comes out
    // black.
    EXPECT_EQ(resolveColour(static_cast<std::int32_t>(0xFF00000F)), (Rgb{240, 240, 240}));
    EXPECT_EQ(resolveColour(static_cast<std::int32_t>(0xFF000005)), (Rgb{255, 255, 255}));
    EXPECT_EQ(resolveColour(static_cast<std::int32_t>(0xFF0000EE)), (Rgb{0, 0, 0}));
}
