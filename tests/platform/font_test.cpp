#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font_alias.h"
#include "platform/gdi/logical_font.h"
#include "platform/gdi/path_raster.h"
#include "platform/gdi/text_path.h"
#include "platform/text/gbk.h"

using namespace platform::gdi;
using platform::text::utf8ToGbk;

namespace {

LogicalFont font(const char* faceUtf8, int height) {
    LogicalFont f;
    f.faceName = utf8ToGbk(faceUtf8);
    f.height = height;
    return f;
}

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

Box boundsOf(const Path& path) {
    Box b;
    for (PathPoint p : path.points)
        b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x),
        b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
    return b;
}

}  // namespace

TEST(FontAlias, FaceNamesOfStyleFilesResolveToTheClosestInstalledFace) {
    // A Chinese name always lands on a Chinese face.
    const struct {
        const char* face;
        const char* file;
    } cases[] = {
        {"黑体", "wqy-zenhei"},
        {"SimHei", "wqy-zenhei"},
        {"宋体", "uming"},
        {"simsun", "uming"},
        {"新宋体", "uming"},
        {"NSimSun", "uming"},
        {"楷体_GB2312", "ukai"},
        {"KaiTi", "ukai"},
        {"楷体", "ukai"},
        {"仿宋_GB2312", "uming"},
        {"FangSong", "uming"},
        {"隶书", "ukai"},
        {"LiSu", "ukai"},
        {"幼圆", "wqy-microhei"},
        {"微软雅黑", "wqy-microhei"},
        {"Microsoft YaHei", "wqy-microhei"},
        {"华文宋体", "uming"},
        {"STKaiti", "ukai"},
        {"华文细黑", "wqy-microhei"},
        {"STHupo", "wqy-zenhei"},
        {"华文行楷", "ukai"},
        {"新细明体", "uming"},
        {"PMingLiU", "uming"},
        {"標楷體", "ukai"},
        {"DFKai-SB", "ukai"},
        {"@黑体", "wqy-zenhei"},
        {"Arial", "LiberationSans"},
        {"Times New Roman", "LiberationSerif"},
    };
    const std::string hanzi = utf8ToGbk("字幕编辑卡拉");
    for (const auto& c : cases) {
        const LogicalFont f = font(c.face, -20);
        EXPECT_NE(fontFilePath(f).find(c.file), std::string::npos) << c.face;
        EXPECT_EQ(missingGlyphCount(f, hanzi), 0) << c.face;
    }
    EXPECT_EQ(resolveFontFamily("新细明体"), "AR PL UMing TW");
    EXPECT_EQ(resolveFontFamily("Some Face"), "Some Face");
    EXPECT_EQ(resolveFontFamily("@Some Face"), "Some Face");
    EXPECT_EQ(findFontAlias("Some Face"), nullptr);
    // Every alias's family is installed: fontconfig finds it by name.
    for (const FontAlias& alias : fontAliases())
        EXPECT_EQ(resolveFontFamily(alias.faceName), alias.family);
}

// The names of one face, Chinese first (the one the font chooser lists), land
// on one stand-in with one set of metrics.
TEST(FontAlias, EveryNameOfAFaceResolvesAlike) {
    const std::vector<std::vector<const char*>> faces = {
        {"宋体", "SimSun"},
        {"新宋体", "NSimSun"},
        {"黑体", "SimHei"},
        {"楷体_GB2312", "KaiTi_GB2312"},
        {"楷体", "KaiTi"},
        {"仿宋_GB2312", "FangSong_GB2312"},
        {"仿宋", "FangSong"},
        {"隶书", "LiSu"},
        {"幼圆", "YouYuan"},
        {"微软雅黑", "Microsoft YaHei"},
        {"华文宋体", "STSong"},
        {"华文中宋", "STZhongsong"},
        {"华文仿宋", "STFangsong"},
        {"华文楷体", "STKaiti"},
        {"华文黑体", "STHeiti"},
        {"华文细黑", "STXihei"},
        {"华文隶书", "STLiti"},
        {"华文行楷", "STXingkai"},
        {"华文新魏", "STXinwei"},
        {"华文琥珀", "STHupo"},
        {"华文彩云", "STCaiyun"},
        {"新细明体", "PMingLiU", "新細明體"},
        {"细明体", "MingLiU", "細明體"},
        {"標楷體", "DFKai-SB", "标楷体"},
    };
    for (const auto& names : faces) {
        const FontAlias* face = findFontAlias(names.front());
        ASSERT_NE(face, nullptr) << names.front();
        EXPECT_TRUE(face->canonical) << names.front();
        for (const char* name : names) {
            if (name == names.front()) continue;
            const FontAlias* other = findFontAlias(name);
            ASSERT_NE(other, nullptr) << name;
            EXPECT_FALSE(other->canonical) << name;
            EXPECT_EQ(other->family, face->family) << name;
            EXPECT_EQ(other->metrics.ascentEm, face->metrics.ascentEm) << name;
            EXPECT_EQ(other->metrics.descentEm, face->metrics.descentEm) << name;
            EXPECT_EQ(other->metrics.averageWidthEm, face->metrics.averageWidthEm) << name;
        }
    }
    // The chooser's list starts with the faces most used.
    std::vector<std::string_view> first;
    for (const FontAlias& alias : fontAliases())
        if (alias.canonical && first.size() < 4) first.push_back(alias.faceName);
    EXPECT_EQ(first, (std::vector<std::string_view>{"宋体", "新宋体", "黑体", "楷体_GB2312"}));
}

// A width equal to the named face's average character width keeps the
// advances; in a face whose outlines need no fitting into the cell, the
// baseline lies at that face's ascent.
TEST(TextExtent, TheBaselineAndTheWidthFollowTheNamedFacesMetrics) {
    const struct {
        const char* face;
        double ascentEm, averageWidthEm;  // ascent 0: the outlines are fitted
    } cases[] = {{"黑体", 0, 0.5},
                 {"微软雅黑", 0, 0.5},
                 {"新细明体", 0, 0.5},
                 {"Arial", 1854.0 / 2048, 904.0 / 2048},
                 {"Times New Roman", 1825.0 / 2048, 821.0 / 2048}};
    for (const auto& c : cases) {
        const LogicalFont f = font(c.face, -2048);
        if (c.ascentEm > 0) {
            EXPECT_NEAR(boundsOf(textPath(f, "H")).bottom, std::lround(2048 * c.ascentEm), 0.5)
                << c.face;
        }
        LogicalFont average = f;
        average.width = static_cast<int>(std::lround(2048 * c.averageWidthEm));
        EXPECT_NEAR(textExtent(average, "HAbd").width, textExtent(f, "HAbd").width, 8) << c.face;
    }
}

TEST(TextExtent, ALineMeasuresTheCellOfTheFaceTheNameStandsFor) {
    // The GB2312 faces have a cell of one em: a line at -48 is 48 high,
    // whatever the stand-in's own ascent and descent (Zen Hei's are 1.26 em).
    const std::string line = utf8ToGbk("字幕编辑Ag");
    for (const char* face :
         {"黑体", "宋体", "楷体_GB2312", "仿宋_GB2312", "隶书", "幼圆", "华文楷体"})
        for (int em : {12, 29, 48, 97}) {
            EXPECT_EQ(textExtent(font(face, -em), line).height, em) << face << " " << em;
            // A positive height asks for the cell, here the em itself.
            EXPECT_EQ(textExtent(font(face, em), line).height, em) << face << " " << em;
            EXPECT_EQ(textExtent(font(face, -em), utf8ToGbk("字")).width, em) << face;
        }
    const struct {
        const char* face;
        double cellEm;
    } others[] = {{"Arial", (1854.0 + 434) / 2048},
                  {"Times New Roman", (1825.0 + 443) / 2048},
                  {"微软雅黑", (2167.0 + 536) / 2048},
                  {"新细明体", 1.0}};
    for (const auto& o : others) {
        EXPECT_EQ(textExtent(font(o.face, -48), line).height, std::lround(48 * o.cellEm)) << o.face;
        EXPECT_NEAR(textExtent(font(o.face, 60), line).height, 60, 1) << o.face;
    }
    // A width is the average character width of the named face: half an em
    // for 黑体, so 24 at -48 keeps the shape and 12 halves the advances.
    LogicalFont hei = font("黑体", -48);
    hei.width = 24;
    EXPECT_EQ(textExtent(hei, utf8ToGbk("字")).width, 48);
    hei.width = 12;
    EXPECT_EQ(textExtent(hei, utf8ToGbk("字")).width, 24);
}

TEST(TextPath, TheStandInsIdeographsFitTheCellOfTheFaceTheyStandFor) {
    // Every ideograph of GB2312 (both levels), outlines and control points,
    // inside the cell at its baseline: none is clipped at the top or bottom.
    std::string all;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            if (!(lead == 0xD7 && trail > 0xF9))
                all += {static_cast<char>(lead), static_cast<char>(trail)};
    const struct {
        const char* face;
        double spanEm;  // the ideographs reach at least this far together
    } cases[] = {{"黑体", 0.97},     {"宋体", 0.95},     {"楷体_GB2312", 0.97}, {"幼圆", 0.91},
                 {"微软雅黑", 0.94}, {"新细明体", 0.95}, {"標楷體", 0.97}};
    for (const auto& c : cases)
        for (int em : {48, 192}) {  // a caption's size, and its work size at high quality
            const LogicalFont f = font(c.face, -em);
            const TextSize cell = textExtent(f, all);
            const Box box = boundsOf(textPath(f, all));
            EXPECT_GE(box.top, 0) << c.face << " " << em;
            EXPECT_LE(box.bottom, cell.height) << c.face << " " << em;
            // Shrunk no more than it takes to fit.
            EXPECT_GT(box.bottom - box.top, em * c.spanEm) << c.face << " " << em;
        }
}

TEST(LogicalFont, PointSizesConvertAtNinetySixDpi) {
    EXPECT_EQ(heightFromPoints(9), -12);
    EXPECT_EQ(heightFromPoints(10), -13);
    EXPECT_EQ(heightFromPoints(36), -48);
    EXPECT_EQ(pointsFromHeight(-12), 9);
    EXPECT_EQ(pointsFromHeight(-13), 10);
    Font f;
    f.setSizePoints(12);
    EXPECT_EQ(f.logical.height, -16);
    EXPECT_EQ(f.sizePoints(), 12);
}

TEST(LogicalFont, PointSizesBeyondTheRangeOfIntStopAtItsEnds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        int points;
        int height;
    } cases[] = {{kMax, -kMax},
                 {-kMax, kMax},
                 {std::numeric_limits<int>::min(), kMax},
                 {1610612735, -kMax},
                 {1610612734, -2147483645}};
    for (const auto& c : cases) EXPECT_EQ(heightFromPoints(c.points), c.height) << c.points;
    EXPECT_EQ(pointsFromHeight(std::numeric_limits<int>::min()), 1610612736);
}

TEST(TextExtent, SizesBeyondWhatTheRasterizerTakesDrawAtTheLargestItTakes) {
    // FreeType takes em sizes up to 65535 pixels: past that, the advances
    // and the outlines stay with the metrics at that size.
    const std::string text = utf8ToGbk("字A");
    const TextSize largest = textExtent(font("黑体", -65535), text);
    const Box largestBox = boundsOf(textPath(font("黑体", -65535), text));
    EXPECT_GT(largest.width, 65535);
    for (int height :
         {-65536, -1000000, -std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        const LogicalFont huge = font("黑体", height);
        EXPECT_EQ(textExtent(huge, text), largest) << height;
        const Box box = boundsOf(textPath(huge, text));
        EXPECT_FLOAT_EQ(box.right, largestBox.right) << height;
        EXPECT_FLOAT_EQ(box.bottom, largestBox.bottom) << height;
    }
    LogicalFont wide = font("黑体", -20);
    wide.width = std::numeric_limits<int>::max();
    EXPECT_EQ(textExtent(wide, utf8ToGbk("字")).width, 65535);
    // A long text at that size stops at the widest width instead of wrapping.
    std::string line;
    for (int i = 0; i < 40000; ++i) line += utf8ToGbk("字");
    EXPECT_EQ(textExtent(font("黑体", -65535), line).width, std::numeric_limits<int>::max());
}

TEST(TextExtent, SumsTheAdvancesOverAConstantCellHeight) {
    const LogicalFont hei = font("黑体", -32);
    const TextSize one = textExtent(hei, utf8ToGbk("字"));
    const TextSize two = textExtent(hei, utf8ToGbk("字字"));
    const TextSize latin = textExtent(hei, "Ab");
    EXPECT_EQ(one.width, 32);  // a full-width character advances by the em
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(latin.height, one.height);
    EXPECT_EQ(one.height, 32);
    // A positive height asks for the cell: ascent + descent.
    EXPECT_NEAR(textExtent(font("DejaVu Sans", 40), "A").height, 40, 1);
    // The width scales the advances.
    LogicalFont narrow = hei;
    narrow.width = 8;
    EXPECT_LT(textExtent(narrow, utf8ToGbk("字")).width, one.width);
    // Bold advances a little further.
    LogicalFont bold = hei;
    bold.weight = kWeightBold;
    EXPECT_GT(textExtent(bold, utf8ToGbk("字")).width, one.width);
}

TEST(TextPath, StartsFiguresWithMovesAndStaysInTheCell) {
    const LogicalFont hei = font("黑体", -40);
    const std::string text = utf8ToGbk("字幕Ab");
    const Path path = textPath(hei, text, {10, 20});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.types.front(), kPathMoveTo);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::uint8_t t = path.types[i] & ~kPathClose;
        EXPECT_TRUE(t == kPathMoveTo || t == kPathLineTo || t == kPathBezierTo) << i;
        if (i + 1 < path.size() && path.types[i + 1] == kPathMoveTo) {
            EXPECT_TRUE(path.types[i] & kPathClose) << "every figure is closed";
        }
    }
    const TextSize extent = textExtent(hei, text);
    const Box b = boundsOf(path);
    EXPECT_GE(b.left, 10 - 1);
    EXPECT_GE(b.top, 20);
    EXPECT_LE(b.right, 10 + extent.width + 1);
    EXPECT_LE(b.bottom, 20 + extent.height);
}

TEST(TextPath, AnEscapementTurnsTheTextCounterClockwise) {
    LogicalFont hei = font("黑体", -40);
    const std::string text = utf8ToGbk("字幕编辑");
    const Box flat = boundsOf(textPath(hei, text));
    hei.escapement = 900;
    const Box up = boundsOf(textPath(hei, text));
    // Turned a quarter: x spans the cell height, y the advances, above the origin.
    EXPECT_NEAR(up.right - up.left, flat.bottom - flat.top, 1);
    EXPECT_NEAR(up.bottom - up.top, flat.right - flat.left, 1);
    EXPECT_LE(up.bottom, 1);
    EXPECT_GE(up.left, -1);
}

TEST(TextPath, UnderlineAndStrikeOutAddBarsThatFillWithTheGlyphs) {
    LogicalFont hei = font("黑体", -40);
    const std::string text = utf8ToGbk("口口");
    const TextSize extent = textExtent(hei, text);
    Bitmap plain(extent.width, extent.height, PixelFormat::Gray8), barred = plain;
    fillPath(plain.view(), textPath(hei, text), 255);
    hei.underline = hei.strikeOut = true;
    fillPath(barred.view(), textPath(hei, text), 255);
    int added = 0, lost = 0;
    for (int y = 0; y < extent.height; ++y)
        for (int x = 0; x < extent.width; ++x) {
            added += barred.row(y)[x] > plain.row(y)[x];
            lost += barred.row(y)[x] < plain.row(y)[x];
        }
    EXPECT_GT(added, extent.width);
    EXPECT_EQ(lost, 0) << "bars unite with the ink, they cut no holes";
}

TEST(TextPath, FallsBackGlyphByGlyphAndCountsWhatNoFaceHas) {
    // The Latin face lacks Chinese characters: 字 comes out with the outline
    // of one of the installed Chinese faces (the same points, moved to the
    // Latin face's baseline), while A keeps the Latin face's own.
    const auto shape = [](const char* face, const char* textUtf8) {
        Path path = textPath(font(face, -20), utf8ToGbk(textUtf8));
        for (PathPoint& p : path.points) p.x -= path.points.front().x, p.y -= path.points.front().y;
        return path.points;
    };
    const auto same = [](const std::vector<PathPoint>& a, const std::vector<PathPoint>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](PathPoint p, PathPoint q) {
            return std::abs(p.x - q.x) < 1e-3f && std::abs(p.y - q.y) < 1e-3f;
        });
    };
    const auto fallback = shape("DejaVu Sans", "字");
    ASSERT_FALSE(fallback.empty());
    int matches = 0;
    for (const char* chinese :
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "AR PL UMing CN", "AR PL UKai CN"}) {
        if (!same(fallback, shape(chinese, "字"))) continue;
        ++matches;
        EXPECT_FALSE(same(shape("DejaVu Sans", "A"), shape(chinese, "A"))) << chinese;
    }
    EXPECT_EQ(matches, 1);
    const LogicalFont latin = font("DejaVu Sans", -20);
    EXPECT_EQ(missingGlyphCount(latin, utf8ToGbk("字幕Ab")), 0);
    EXPECT_GT(textExtent(latin, utf8ToGbk("字")).width, 10);
    for (const char* face : {"黑体", "宋体", "楷体_GB2312"})
        EXPECT_EQ(missingGlyphCount(font(face, -20), utf8ToGbk("字幕编辑卡拉OK")), 0) << face;
}

TEST(FillPath, SetsThePixelsWhoseCentresLieInsideByWinding) {
    Path path;
    // Two overlapping squares wound the same way, and a hole wound against them.
    const auto square = [&](float l, float t, float r, float b, bool reverse) {
        PathPoint p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        if (reverse) std::swap(p[1], p[3]);
        path.add(p[0], kPathMoveTo);
        path.add(p[1], kPathLineTo);
        path.add(p[2], kPathLineTo);
        path.add(p[3], kPathLineTo | kPathClose);
    };
    square(1, 1, 6, 6, false);
    square(4, 4, 9, 9, false);
    square(2, 2, 3, 3, true);
    Bitmap b(10, 10, PixelFormat::Gray8);
    fillPath(b.view(), path, 200);
    const auto in = [](int x, int y) {
        const auto inside = [&](float l, float t, float r, float bo) {
            return x + .5f > l && x + .5f < r && y + .5f > t && y + .5f < bo;
        };
        return (inside(1, 1, 6, 6) || inside(4, 4, 9, 9)) && !inside(2, 2, 3, 3);
    };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(b.row(y)[x], in(x, y) ? 200 : 0) << x << "," << y;
}

TEST(FillPath, ABezierCutShortAtTheEndOfThePathReadsNothingBeyondIt) {
    // A path whose last curve lacks its third point: nothing is read past
    // the end; its two points are joined by lines and the figure closes.
    Path path;
    path.add({1, 1}, kPathMoveTo);
    path.add({9, 1}, kPathLineTo);
    path.add({9, 9}, kPathLineTo);
    path.add({5, 12}, kPathBezierTo);
    path.add({1, 12}, kPathBezierTo);
    Bitmap b(10, 12, PixelFormat::Gray8);
    fillPath(b.view(), path, 255);
    EXPECT_EQ(b.row(7)[2], 255);
    EXPECT_EQ(b.row(11)[1], 255);
    EXPECT_EQ(b.row(9)[7], 255);
    EXPECT_EQ(b.row(9)[8], 0);  // beyond the line from (9, 9) to (5, 12)
    EXPECT_EQ(b.row(0)[5], 0);
}

TEST(FillPath, ClipsFiguresOutsideThePicture) {
    Path path;
    path.add({-50, -50}, kPathMoveTo);
    path.add({50, -50}, kPathLineTo);
    path.add({50, 50}, kPathLineTo);
    path.add({-50, 50}, kPathLineTo | kPathClose);
    Bitmap b(4, 3, PixelFormat::Gray8);
    fillPath(b.view(), path, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.row(y)[x], 255);
}

TEST(RoundPen, SetsEveryPixelWithinHalfTheWidthOfTheLine) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> coord(-3, 23);
    for (int width : {1, 2, 3, 5, 8}) {
        for (int trial = 0; trial < 20; ++trial) {
            const PathPoint a{coord(gen), coord(gen)}, b{coord(gen), coord(gen)};
            Bitmap pic(20, 20, PixelFormat::Gray8);
            RoundPen pen(pic.view(), width, 255);
            pen.moveTo(a);
            pen.lineTo(b);
            const float r = width > 1 ? width / 2.0f : 0.5f;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    // Distance from the pixel centre to the segment.
                    const float px = x + 0.5f - a.x, py = y + 0.5f - a.y, dx = b.x - a.x,
                                dy = b.y - a.y;
                    const float len2 = dx * dx + dy * dy;
                    const float t =
                        len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
                    const float d = std::hypot(px - t * dx, py - t * dy);
                    if (std::abs(d - r) < 1e-3f) continue;  // on the rim either way
                    ASSERT_EQ(pic.row(y)[x], d < r ? 255 : 0) << width << " " << x << "," << y;
                }
        }
    }
}

TEST(RoundPen, TracesBezierCurvesThroughTheirEnds) {
    Bitmap pic(40, 40, PixelFormat::Gray8);
    RoundPen pen(pic.view(), 3, 255);
    pen.moveTo({5, 35});
    pen.bezierTo({5, 5}, {35, 5}, {35, 35});
    EXPECT_EQ(pic.row(35)[5], 255);
    EXPECT_EQ(pic.row(35)[35], 255);
    EXPECT_EQ(pic.row(12)[20], 255);  // the top of the arch: 35 - 0.75 * 30 = 12.5
    EXPECT_EQ(pic.row(30)[20], 0);
    EXPECT_FLOAT_EQ(pen.position().x, 35);
}
