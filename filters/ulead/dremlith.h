#pragma once

#include <cstdint>

// The title reader Dremlith.  Loaded at the first frame the filter processes
// (never while the library itself is being loaded), from beside the filter
// first; it selects and opens its title document then, and closes it when the
// filter library is unloaded.  A reader that is missing or incomplete is not
// used at all.
namespace filters::ulead::dremlith {

inline constexpr const char* kFileName = "Dremlith.so";

void ensureLoaded();

// Paints the titles at `position` into a bottom-up bitmap of `height` rows
// of `width` pixels (`rowBytes` bytes, stored padded to 4).
void paint(std::uint8_t* bits, int height, int width, int rowBytes, int position);

// True once, after the reader turned out to be unusable: the host is to be
// told of it.
bool takeProblemToReport();

// Closes the title document and frees the reader.
void unload();

}  // namespace filters::ulead::dremlith
