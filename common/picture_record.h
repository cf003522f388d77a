#pragma once

// One frame of a title in a picture stream: where its picture goes, how it
// is drawn (the type letter) and the offsets of the pixel blocks it uses.
// The stream has no header: records and blocks, little-endian, offsets from
// the start of the stream.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/bitmap.h"

namespace common {

#pragma pack(push, 1)

// Fields a type does not use may hold anything.
struct PicFrameRecord {
    std::int32_t x;  // picture on the video frame; may be negative
    std::int32_t y;
    std::int32_t imageBytes;  // w * 3 * h as written; readers ignore it
    std::int32_t width;       // main image and its mask
    std::int32_t height;
    std::int32_t maskOffset;        // 8-bit mask, width x height
    std::int32_t shadowWidth;       // shadow mask size; G: wipe width
    std::int32_t shadowHeight;      // G: wipe height
    std::int32_t shadowMaskOffset;  // 8-bit shadow mask
    std::int32_t shadowColour;      // a colour value (see colour.h)
    std::int32_t shadowX;           // shadow offset, added to x
    std::int32_t shadowY;
    std::uint8_t alpha;          // opacity of the picture, 0..100
    std::uint8_t bandAlpha;      // E: base-band opacity, 0..100
    std::uint8_t shadowOpacity;  // the drawn opacity is alpha * this / 100
    std::uint8_t fadeAxis;       // D, E: 0 fades at the left and right borders, 1 top and bottom
    std::int32_t pointX;  // G: wipe origin in the image; E: band on the frame; F: destination
    std::int32_t pointY;
    std::int32_t packedSource;  // F: source point (GetX, GetY); E: band bytes, ignored
    std::int32_t areaWidth;     // E: base-band size; F: moved rectangle size
    std::int32_t areaHeight;
    std::int32_t imageOffset;   // main 24-bit image, width x height
    std::int32_t secondOffset;  // G: sung 24-bit image, width x height; E: 24-bit band image
    std::int32_t next;          // offset of the next record of the title, -1 for the last
    char type;                  // 'A' ... 'G'; any other letter draws nothing
    char subKind;               // D, E, F: 'A' mask blend, 'B' colour key, 'C' shadow then mask
    char ramp;                  // E: 'A'..'D' base-band ramps, anything else constant
    char edgeFade;              // D, E: 'A' fades near the frame borders, 'B' does not
};

#pragma pack(pop)

static_assert(sizeof(PicFrameRecord) == 88);
static_assert(offsetof(PicFrameRecord, x) == 0);
static_assert(offsetof(PicFrameRecord, y) == 4);
static_assert(offsetof(PicFrameRecord, imageBytes) == 8);
static_assert(offsetof(PicFrameRecord, width) == 12);
static_assert(offsetof(PicFrameRecord, height) == 16);
static_assert(offsetof(PicFrameRecord, maskOffset) == 20);
static_assert(offsetof(PicFrameRecord, shadowWidth) == 24);
static_assert(offsetof(PicFrameRecord, shadowHeight) == 28);
static_assert(offsetof(PicFrameRecord, shadowMaskOffset) == 32);
static_assert(offsetof(PicFrameRecord, shadowColour) == 36);
static_assert(offsetof(PicFrameRecord, shadowX) == 40);
static_assert(offsetof(PicFrameRecord, shadowY) == 44);
static_assert(offsetof(PicFrameRecord, alpha) == 48);
static_assert(offsetof(PicFrameRecord, bandAlpha) == 49);
static_assert(offsetof(PicFrameRecord, shadowOpacity) == 50);
static_assert(offsetof(PicFrameRecord, fadeAxis) == 51);
static_assert(offsetof(PicFrameRecord, pointX) == 52);
static_assert(offsetof(PicFrameRecord, pointY) == 56);
static_assert(offsetof(PicFrameRecord, packedSource) == 60);
static_assert(offsetof(PicFrameRecord, areaWidth) == 64);
static_assert(offsetof(PicFrameRecord, areaHeight) == 68);
static_assert(offsetof(PicFrameRecord, imageOffset) == 72);
static_assert(offsetof(PicFrameRecord, secondOffset) == 76);
static_assert(offsetof(PicFrameRecord, next) == 80);
static_assert(offsetof(PicFrameRecord, type) == 84);
static_assert(offsetof(PicFrameRecord, subKind) == 85);
static_assert(offsetof(PicFrameRecord, ramp) == 86);
static_assert(offsetof(PicFrameRecord, edgeFade) == 87);

inline constexpr std::int32_t kFrameRecordSize = sizeof(PicFrameRecord);
inline constexpr std::int32_t kLastRecord = -1;  // `next` of a title's last record

// Largest width or height a reader accepts for any picture of a stream.
inline constexpr std::int32_t kMaxPictureSide = 16384;

// One pixel block of a stream: rows top first, unpadded.
struct PixelBlock {
    std::int32_t offset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    platform::gdi::PixelFormat format = platform::gdi::PixelFormat::Bgr24;

    std::int64_t rowBytes() const {
        return std::int64_t{width} * platform::gdi::bytesPerPixel(format);
    }
    std::int64_t sizeBytes() const { return rowBytes() * height; }
};

// The blocks that drawing a record reads, by its type and sub-kind; a block
// the record does not use is absent.
struct RecordBlocks {
    std::optional<PixelBlock> image;
    std::optional<PixelBlock> mask;
    std::optional<PixelBlock> shadowMask;
    std::optional<PixelBlock> secondImage;  // G: the sung picture
    std::optional<PixelBlock> bandImage;    // E: the base band
};

RecordBlocks blocksOf(const PicFrameRecord& record);

// A stream used as a logo is read only through its first record: its image
// and mask, whatever its type.
RecordBlocks logoBlocksOf(const PicFrameRecord& record);

}  // namespace common
