#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/text_path.h"

namespace engine {

// Traces a path with a round white pen of `widthPx` work pixels onto an
// 8-bit work picture, the way a pen walks the point types: a move starts a
// figure and is remembered as its start; a line goes to its point; a
// Bézier takes the next three points; a figure whose last point (the end
// of a line, or the third point of a Bézier) carries the close flag goes
// back to the figure's start.  Any other type is skipped, and a Bézier cut
// short by the end of the path is dropped.
void strokeFigures(const platform::gdi::ImageView& work, const platform::gdi::Path& path,
                   int widthPx);

}  // namespace engine
