#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/region.h"

// The shape of the borderless splash window, cut from its picture: every
// pixel of the colour of the top-left pixel is transparent.

// Paints the outermost ring of the shape in the key colour so that the
// shape's anti-aliased edge drops out.  Only for pictures wider and higher
// than 10 pixels; reads nothing outside the picture.
void cutOutlineRing(platform::gdi::Bitmap& picture);

// The union of the horizontal runs of non-key pixels, scanned over the
// control's width x height (clipped to the picture).  The last column of the
// scanned area never belongs to a run.
platform::gdi::Region shapeRegion(const platform::gdi::Bitmap& picture, int controlWidth,
                                  int controlHeight);
