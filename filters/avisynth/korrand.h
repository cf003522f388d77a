#pragma once

#include <cstdint>

// The title reader Korrand, shared by every filter instance of the loaded
// library.  Loaded at the first construction that needs it, from beside the
// library first; a reader that is missing or incomplete is reported once on
// the standard error stream and never called.
namespace filters::avisynth::korrand {

inline constexpr const char* kFileName = "Korrand.so";

// Each new filter instance: the reader opens its title document.
void openForInstance();

// Paints the titles of frame `frame` into `bits` (the first stored row of a
// bottom-up RGB24 picture).  Does nothing without a reader.
void paint(std::uint8_t* bits, int height, int width, int frame, int pitch);

}  // namespace filters::avisynth::korrand
