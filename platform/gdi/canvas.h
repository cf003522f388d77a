#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"

namespace platform::gdi {

enum class BrushStyle : std::uint8_t {
    Solid,  // text is drawn on a box in the brush colour
    Clear,  // text is laid over what the picture already holds
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = rgb(255, 255, 255);
};

// What text is drawn with onto a picture: the picture (not owned), the font
// and the brush.  Whoever owns the picture keeps it alive while the canvas
// points at it.
struct Canvas {
    Bitmap* bitmap = nullptr;
    Font font;
    Brush brush;
};

}  // namespace platform::gdi
