#pragma once

#include "platform/gdi/bitmap.h"

namespace engine {

// Reduces a supersampled 0/255 work picture to coverage: target pixel (x, y)
// averages the scale x scale block at work column x * scale and row
// y * scale.  Only the top-left target.width * scale by target.height *
// scale work pixels are read, each once.  The box weights are the
// renderer's own: at scale 3 the corners of a block count half, so a full
// block gives 254; scales 4 and 2 give 255; scale 1 copies.
void reduceBlocks(const platform::gdi::ConstImageView& work, int scale,
                  const platform::gdi::ImageView& target);

}  // namespace engine
