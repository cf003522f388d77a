#pragma once

// The editor's frame as a caption dialog keeps it: a 24-bit copy, rows top
// first, of the bitmap behind the parameters' handle.

#include "common/plugin_records.h"
#include "platform/gdi/bitmap.h"

namespace caption_plugin {

// Copies the frame of `params` into `frame` (an 8-bit frame is spread to
// grey); an unknown handle gives an empty picture.  The handle stays the
// editor's: nothing is released.
void copyHostFrame(const common::PicCaptionParams& params, platform::gdi::Bitmap& frame);

}  // namespace caption_plugin
