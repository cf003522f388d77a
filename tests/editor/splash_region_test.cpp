#include <gtest/gtest.h>

#include <cstring>

#include "editor/splash_region.h"

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;

namespace {

// A picture drawn from rows of characters: '.' is the key colour (the colour
// of the top-left pixel), anything else a shape colour.
Bitmap picture(const std::vector<std::string>& rows) {
    Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), PixelFormat::Bgr24);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const std::uint8_t v = rows[y][x] == '.' ? 0 : 200;
            std::memset(b.row(y) + 3 * x, v, 3);
        }
    return b;
}

std::vector<std::string> covered(const platform::gdi::Region& region, int w, int h) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (region.contains(x, y)) rows[y][x] = '#';
    return rows;
}

}  // namespace

TEST(SplashRegion, SmallPictureKeepsItsRingAndLosesTheLastColumn) {
    std::vector<std::string> rows = {
        "........", "..####..", ".######.", ".#######",
        ".#######", ".######.", "..####..", "........",
    };
    Bitmap b = picture(rows);
    cutOutlineRing(b);  // 8 x 8: no ring pass
    EXPECT_EQ(covered(shapeRegion(b, 425, 127), 8, 8), (std::vector<std::string>{
                                                           "........",
                                                           "..####..",
                                                           ".######.",
                                                           ".######.",
                                                           ".######.",
                                                           ".######.",
                                                           "..####..",
                                                           "........",
                                                       }));
}

TEST(SplashRegion, LargePictureLosesItsOuterRing) {
    std::vector<std::string> rows(12, std::string(12, '.'));
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 11; ++x) rows[y][x] = '#';
    Bitmap b = picture(rows);
    cutOutlineRing(b);
    // The ring next to key pixels goes.  Pixels in the border rows and
    // columns are never painted: column 11 keeps its colour and only its
    // being the last column keeps it out of the region.
    EXPECT_EQ(covered(shapeRegion(b, 425, 127), 12, 12), (std::vector<std::string>{
                                                             "............",
                                                             "............",
                                                             "............",
                                                             "...########.",
                                                             "...########.",
                                                             "...########.",
                                                             "...########.",
                                                             "...########.",
                                                             "...########.",
                                                             "............",
                                                             "............",
                                                             "............",
                                                         }));
    EXPECT_NE(b.row(5)[3 * 11], 0);  // not painted
    EXPECT_EQ(b.row(5)[3 * 2], 0);   // painted in the key colour
}

TEST(SplashRegion, ScanStaysInsideTheSmallerOfPictureAndControl) {
    Bitmap b = picture({".###", ".###"});
    // A control narrower than the picture: its last column ends the runs.
    EXPECT_EQ(covered(shapeRegion(b, 3, 1), 4, 2), (std::vector<std::string>{".#..", "...."}));
    // A control larger than the picture scans only the picture.
    EXPECT_EQ(covered(shapeRegion(b, 425, 127), 4, 2), (std::vector<std::string>{".##.", ".##."}));
}
