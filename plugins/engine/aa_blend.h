#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "plugins/engine/engine_error.h"

namespace engine {

class TAAFont;
class TAAMask;

// Lays a mask into the owner's canvas: the stroke mask first (when the
// stroke is on) in the stroke colour, then the text mask in the text colour
// or through the fill picture, at an opacity of 0..100.  With a clear brush
// the text goes over the canvas; with a solid one over a box in the brush
// colour.  The owner is not owned.  UI thread only.
class TAABlend {
public:
    explicit TAABlend(TAAFont* owner) : owner_(owner) {}

    // The 24-bit fill picture that BlendPicture reads.
    platform::gdi::Bitmap& ForeBmp() { return fill_; }

    void Blend(const TAAMask& mask, int x, int y, platform::gdi::Color textColor, bool strokeOn,
               platform::gdi::Color strokeColor, int alphaPercent);
    // The text colour of each pixel comes from the fill picture, which must
    // be 24-bit and exactly the mask's size (EInvalidForeBmp otherwise).
    void BlendPicture(const TAAMask& mask, int x, int y, bool strokeOn,
                      platform::gdi::Color strokeColor, int alphaPercent);

private:
    void blend(const TAAMask& mask, int x, int y, const platform::gdi::Bitmap* fill,
               platform::gdi::Color textColor, bool strokeOn, platform::gdi::Color strokeColor,
               int alphaPercent);

    TAAFont* owner_;
    platform::gdi::Bitmap fill_;
};

}  // namespace engine
