#pragma once

// Host-frame mode: before any medium is chosen, an outside video-editing
// host leaves a picture of its current frame in temp/ and names it, with the
// frame's number, in the editor's registry key; a double-click on the video
// box takes them as the frame the plug-ins work on.

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

#include "editor/media/media_state.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/handle_table.h"

namespace plugins {

// The largest host picture side accepted, checked before its pixels are read.
inline constexpr int kMaxHostPictureSide = 16384;

struct FittedSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FittedSize&, const FittedSize&) = default;
};

// Shrinks a picture until it fits 640 x 384: k counts down from 10000 and
// each step scales the already shrunk size by k / 10000.
FittedSize fitHostFrame(int width, int height);

// True for a picture name the host may give: a plain file name (no folder
// separator, not "." or "..", nothing after a zero byte).
bool isPlainFileName(const std::string& name);

// Reads a picture file as 24-bit, refusing it before any pixel is read when
// it is not a regular file or a side exceeds kMaxHostPictureSide.
std::optional<platform::gdi::Bitmap> readHostPicture(const std::string& path);

// The 640 x 384 video box picture: the no-video picture with the frame
// stretched to its fitted size in the middle.
QImage composeHostFrameBmp(const QImage& noVideo, const platform::gdi::Bitmap& frame);

// VideoWindowDblClick without the widget: in host-frame mode loads the
// announced picture into `frame` and its number into CurrentFrame, and
// returns the new video box picture; nothing when the mode is off or the
// host has announced no picture.  Registry failures warn "注册表错误"; a bad
// or unreadable picture warns and changes nothing.
std::optional<QImage> VideoWindowDblClick(MediaState& media, platform::gdi::SharedBitmap& frame,
                                          const QImage& noVideo);

}  // namespace plugins
