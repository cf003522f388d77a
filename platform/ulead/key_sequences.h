#pragma once

#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/ulead/vft32.h"

// The host's side of key sequences and the preview film.
namespace platform::ulead {

// A sequence with keys at `times` (ascending), each with `optionSize` zeroed
// bytes of option data, all in one global block; false when out of memory.
// vft32FreeKeySeq frees it.
bool makeKeySequence(VftKeySequence* sequence, int lastTime, const std::vector<int>& times,
                     int optionSize);

// The options at `position` into `out`, through the filter's key callback:
// the governing key's, or interpolated from the key before it.  False
// without keys or callback.
bool optionsAt(const VftKeySequence& sequence, VftKeyProc keyProc, int position, void* out);

// The pictures (top row first) of the film MakeFilm made last.
std::vector<gdi::Bitmap> lastFilm();

}  // namespace platform::ulead
