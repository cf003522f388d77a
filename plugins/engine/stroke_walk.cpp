/*
 * Walks a path's parallel point and type arrays once, driving a RoundPen over the work picture.
 * The index moves on by three points for a Bézier and by one for everything else, so the loop ends
 * on any mix of types.
 */
#include "plugins/engine/stroke_walk.h"

#include "platform/gdi/path_raster.h"

namespace engine {

using platform::gdi::kPathBezierTo;
using platform::gdi::kPathClose;
using platform::gdi::kPathLineTo;
using platform::gdi::kPathMoveTo;

void strokeFigures(const platform::gdi::ImageView& work, const platform::gdi::Path& path,
                   int widthPx) {
    platform::gdi::RoundPen pen(work, widthPx, 255);
    platform::gdi::PathPoint figureStart{};
    const auto& points = path.points;
    const auto& types = path.types;
    std::size_t i = 0;
    while (i < points.size()) {
        const std::uint8_t type = types[i];
        // The close flag shares the type byte, so it is masked off before comparing.
        switch (type & ~kPathClose) {
            case kPathMoveTo:
                pen.moveTo(points[i]);
                figureStart = points[i];
                ++i;
                break;
            case kPathLineTo:
                pen.lineTo(points[i]);
                if (type & kPathClose) pen.lineTo(figureStart);
                ++i;
                break;
            case kPathBezierTo:
                // With 10 points and a Bézier at index 8, 8 + 2 is not below 10: nothing is drawn,
                // and i = 11 ends the loop.
                if (i + 2 < points.size()) {
                    pen.bezierTo(points[i], points[i + 1], points[i + 2]);
                    if (types[i + 2] & kPathClose) pen.lineTo(figureStart);
                }
                i += 3;
                break;
            default:
                ++i;
                break;
        }
    }
}

}  // namespace engine
