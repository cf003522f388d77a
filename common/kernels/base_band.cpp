#include "common/kernels/base_band.h"

#include "common/kernels/clip.h"
#include "common/kernels/rows.h"

namespace common::kernels {

void WriteBaseBMP(const ConstImageView& band, const ImageView& destination, Point at, char ramp,
                  std::uint8_t alpha) {
    // An empty band draws nothing, before its size divides anything.
    if (!detail::isBgr24(band) || !detail::isBgr24(destination)) return;
    const int width = band.width, height = band.height;
    // The two steps: h across the columns, v down the rows; the one that is
    // 1 marks the other as the ramp's direction.
    int h = 0, v = 0;
    switch (ramp) {
        case 'A':
            v = 1, h = -((alpha * 256) / width);
            break;
        case 'B':
            v = 1, h = (alpha * 256) / width;
            break;
        case 'C':
            h = 1, v = -((alpha * 256) / height);
            break;
        case 'D':
            h = 1, v = (alpha * 256) / height;
            break;
        default:
            break;
    }
    const detail::Area a =
        detail::visibleArea(width, height, at.x, at.y, destination.width, destination.height);
    if (a.empty()) return;
    for (int i = a.row0; i < a.row1; ++i) {
        // weight = ((step * column) >> 8) + bias.  The column rule (v = 1)
        // is tested after the row rule and wins when both steps are 1.
        int step = 0, bias = 0;
        if (v == 1) {
            step = h;
            bias = h <= 0 ? alpha : 0;
        } else if (h == 1) {
            bias = ((v * i) >> 8) + (v <= 0 ? alpha : 0);
        } else if (h == 0 && v == 0) {
            bias = alpha;
        }
        // Weights above 100 (alpha above 100) go through the wide loop.
        (alpha > 100 ? rows::wide::band : rows::band)(destination.pixel(at.x + a.col0, at.y + i),
                                                      band.pixel(a.col0, i), a.col1 - a.col0,
                                                      a.col0, step, bias);
    }
}

}  // namespace common::kernels
