#pragma once

#include "platform/gdi/region.h"

// Where the video box sits: videos up to 640 x 384 keep their size, larger
// ones shrink (keeping their aspect) until both sides fit, and the box is
// centred in the 640 x 384 area at (8, 122).  Never enlarged.
platform::gdi::Rect fitVideoBox(int videoWidth, int videoHeight);
