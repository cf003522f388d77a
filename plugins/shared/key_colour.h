#pragma once

// The key colour of a caption picture: the colour its background is filled
// with before the text is drawn, so that the compositing kernels, which skip
// pixels equal to a picture's top-left pixel, leave the background out.  It
// is taken near the colour the text is drawn in, so that the anti-aliased
// edges, which blend towards the key, keep the text's hue.

#include "platform/gdi/color.h"

namespace caption_plugin {

using platform::gdi::Color;

// The colour two gradient ends average to, computed on the whole colour
// values as the dialogs always have: (start x 50 + end x 50) div 100.
Color gradientMidColour(Color start, Color end);

// The key near a base colour (0x00BBGGRR; a system colour's high byte is
// dropped): when red, green and blue are all above 20 each drops by 10;
// otherwise each channel of at most 145 rises by 10 and the others stay.
Color keyNear(Color base);

// The key a dialog uses: the forced colour as it stands when the user asked
// for one, else keyNear(base).
Color keyColour(bool forced, Color forcedColour, Color base);

}  // namespace caption_plugin
