#pragma once

#include <string_view>

#include "platform/gdi/logical_font.h"

namespace engine {

// The size of a text in target pixels and, for a rotated font, where the
// top-left corner of the unrotated text box lies inside the measured box.
struct TextMeasure {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// Measures GBK text in `font` as the masks of a renderer supersampled by
// `scale` will hold it: the extent at `scale` times the size divided back
// (rounding up), widened for an italic font and turned into the bounding
// box of the rotated text for a font with an escapement.
TextMeasure measureText(const platform::gdi::LogicalFont& font, int scale, std::string_view gbk);

// The font the work pictures draw with: height and width times `scale`.
platform::gdi::LogicalFont scaledFont(platform::gdi::LogicalFont font, int scale);

}  // namespace engine
