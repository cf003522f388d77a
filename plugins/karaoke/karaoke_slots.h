#pragma once

// The karaoke dialog's character tables as they lie in memory and in style
// files: packed, little-endian, GBK bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace karaoke {

#pragma pack(push, 1)

// One character of a caption.
struct KaraokeCharSlot {
    std::int32_t wipeFrames;  // frames its colour change takes
    std::uint8_t size;        // 1: one-byte character, 2: two-byte (GBK)
    std::uint8_t row;         // 1, 2 or 3 (4 in the carried line)
    std::uint8_t bytes[2];    // the character; the second is 0 for size 1

    std::string text() const {
        return std::string(reinterpret_cast<const char*>(bytes), size == 2 ? 2 : 1);
    }
};

inline constexpr int kCaptionSlots = 150;
inline constexpr int kCarriedSlots = 50;

// The caption and its timing, in the layout a style file stores after its
// font block.  Slots are numbered from 1 (slot n is chars[n - 1]).
struct KaraokeCaptionBlock {
    std::int32_t count;  // characters in use, from slot 1
    std::int32_t beginFrame;
    std::int32_t timeFrame;
    std::int32_t tBeginFrame;
    std::int32_t tTimeFrame;
    std::int32_t firstGo;
    std::int32_t twoGo;
    std::int32_t y;
    std::int32_t rowSpacing;   // 0 in single-row mode
    std::int32_t leftMargin;   // 0 in single-row mode
    std::int32_t rightMargin;  // 0 in single-row mode
    std::int32_t rowMode;      // 1 single row, 2 double row (set when a style is saved)
    KaraokeCharSlot chars[kCaptionSlots];
};

// The line carried over from the previous caption of a series.
struct KaraokeCarriedTable {
    std::int32_t count;
    KaraokeCharSlot chars[kCarriedSlots];
};

#pragma pack(pop)

static_assert(sizeof(KaraokeCharSlot) == 8);
static_assert(offsetof(KaraokeCharSlot, size) == 4);
static_assert(offsetof(KaraokeCharSlot, row) == 5);
static_assert(offsetof(KaraokeCharSlot, bytes) == 6);
static_assert(sizeof(KaraokeCaptionBlock) == 1248);
static_assert(offsetof(KaraokeCaptionBlock, beginFrame) == 4);
static_assert(offsetof(KaraokeCaptionBlock, timeFrame) == 8);
static_assert(offsetof(KaraokeCaptionBlock, tBeginFrame) == 12);
static_assert(offsetof(KaraokeCaptionBlock, tTimeFrame) == 16);
static_assert(offsetof(KaraokeCaptionBlock, firstGo) == 20);
static_assert(offsetof(KaraokeCaptionBlock, twoGo) == 24);
static_assert(offsetof(KaraokeCaptionBlock, y) == 28);
static_assert(offsetof(KaraokeCaptionBlock, rowSpacing) == 32);
static_assert(offsetof(KaraokeCaptionBlock, leftMargin) == 36);
static_assert(offsetof(KaraokeCaptionBlock, rightMargin) == 40);
static_assert(offsetof(KaraokeCaptionBlock, rowMode) == 44);
static_assert(offsetof(KaraokeCaptionBlock, chars) == 48);
static_assert(sizeof(KaraokeCarriedTable) == 404);

// Splits GBK text into slots first, first + 1, ... of a 1-based table, each
// {0 wipe frames, size, row, bytes}, by the system's rule (a byte above 0x7F
// followed by another is one two-byte character; any other byte, a lone lead
// byte included, one one-byte character).  Once the slot number would pass
// the table's last slot it stays there, so later characters overwrite the
// last slot, and the answer -- the new character count, slot number - 1 --
// never counts it.  An empty text changes nothing and answers 0.
int splitIntoSlots(std::string_view gbk, std::span<KaraokeCharSlot> table, int firstSlot,
                   std::uint8_t row);

}  // namespace karaoke
