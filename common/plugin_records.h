#pragma once

// The three records exchanged between the editor and a caption plug-in
// library.  They cross the interface by address and are stored in batch
// result files as they are, so their bytes are fixed: packed, little-endian,
// GBK text zero-terminated inside fixed arrays.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/handle_table.h"

namespace common {

static_assert(std::endian::native == std::endian::little,
              "records are exchanged and stored little-endian as they lie in memory");

#pragma pack(push, 1)

// Filled by the plug-in with its name; the host owns it.
struct PicPluginInfo {
    std::int32_t size;     // the host sets 520 once; anything else is refused
    std::int32_t version;  // the plug-ins write 1; the host never reads it
    char title[256];       // the plug-in's function name, shown in the host's list
    char author[256];
};

// Filled by the host before each caption call; the plug-in copies it.
struct PicCaptionParams {
    std::int32_t size;             // 40 when a frame is offered, 0 when none is
    platform::gdi::HBITMAP frame;  // 24-bit copy of the current frame, owned by the host
    std::int64_t frameTime;        // one frame, in 100-ns units
    std::int64_t duration;         // length of the medium, 100-ns units
    std::int64_t position;         // current position, 100-ns units
    std::int64_t currentFrame;     // current frame number (high 32 bits 0)
};

// Filled by the plug-in; the host owns it and clears `produced` before a call.
struct PicCaptionResult {
    std::uint8_t produced;  // 1 only when the picture stream file was written completely
    std::uint8_t unused1[3];
    std::int32_t startFrame;   // first video frame of the title
    std::int32_t totalFrames;  // frame records in the stream; 0: the stream is a logo
    char caption[257];         // writers put at most 255 bytes
    char picturePath[256];     // full path of the picture stream file
    std::uint8_t unused2[3];
};

#pragma pack(pop)

static_assert(sizeof(PicPluginInfo) == 520);
static_assert(offsetof(PicPluginInfo, size) == 0);
static_assert(offsetof(PicPluginInfo, version) == 4);
static_assert(offsetof(PicPluginInfo, title) == 8);
static_assert(offsetof(PicPluginInfo, author) == 264);

static_assert(sizeof(PicCaptionParams) == 40);
static_assert(offsetof(PicCaptionParams, size) == 0);
static_assert(offsetof(PicCaptionParams, frame) == 4);
static_assert(offsetof(PicCaptionParams, frameTime) == 8);
static_assert(offsetof(PicCaptionParams, duration) == 16);
static_assert(offsetof(PicCaptionParams, position) == 24);
static_assert(offsetof(PicCaptionParams, currentFrame) == 32);

static_assert(sizeof(PicCaptionResult) == 528);
static_assert(offsetof(PicCaptionResult, produced) == 0);
static_assert(offsetof(PicCaptionResult, unused1) == 1);
static_assert(offsetof(PicCaptionResult, startFrame) == 4);
static_assert(offsetof(PicCaptionResult, totalFrames) == 8);
static_assert(offsetof(PicCaptionResult, caption) == 12);
static_assert(offsetof(PicCaptionResult, picturePath) == 269);
static_assert(offsetof(PicCaptionResult, unused2) == 525);

inline constexpr std::int32_t kPluginInfoSize = sizeof(PicPluginInfo);
inline constexpr std::int32_t kCaptionParamsSize = sizeof(PicCaptionParams);

// Start and total frames of 100000 both: the result announces a batch of
// numbered hand-over files instead of carrying a title.
inline constexpr std::int32_t kBatchMarkerFrames = 100000;

// The longest caption a writer puts into its field, so the last byte stays 0.
inline constexpr std::size_t kMaxCaptionBytes = 255;

inline bool isBatchMarker(const PicCaptionResult& result) {
    return result.startFrame == kBatchMarkerFrames && result.totalFrames == kBatchMarkerFrames;
}
inline bool isLogo(const PicCaptionResult& result) { return result.totalFrames == 0; }

// The frame bitmap behind the parameters' 32-bit handle, from the platform
// library's one handle table, which the editor and every plug-in share;
// nullptr for handle 0 or a handle the table does not know.
std::shared_ptr<platform::gdi::SharedBitmap> frameBitmap(const PicCaptionParams& params);

// The text fields, read with their bound whatever their bytes (GBK).
std::string pluginTitle(const PicPluginInfo& info);
std::string pluginAuthor(const PicPluginInfo& info);
std::string captionText(const PicCaptionResult& result);
std::string picturePathText(const PicCaptionResult& result);

// Writes the caption (GBK), cut to at most `maxBytes` (and 255) bytes
// without splitting a character, zero-padded.
void setCaptionText(PicCaptionResult& result, std::string_view gbk,
                    std::size_t maxBytes = kMaxCaptionBytes);

// The stream file's path, stored as GBK.  False, with the field emptied, when
// the path is longer than 255 bytes in GBK or has a character GBK cannot hold:
// a cut or altered path would name another file.
bool setPicturePath(PicCaptionResult& result, const std::filesystem::path& path);
std::filesystem::path picturePathOf(const PicCaptionResult& result);

}  // namespace common
