#pragma once

// The karaoke style file (.KCT, "卡拉OK参数文件"): everything the karaoke
// dialog needs to render one caption again.  No header, magic or version;
// int32 little-endian, GBK text.
//
//   0     304   the fonts and effects before and after the wipe (KaraokeStyleFonts)
//   304   1248  the caption and its timing (KaraokeCaptionBlock); the wipe-frame
//               words of slots 145..150 hold six settings instead
//                 1504 StopFrame       1512 TStopFrame
//                 1520 fade-in frames  1528 fade-out frames  (-1: no fade)
//                 1536 gradient style before, 1544 after (0..5)
//   1552  1     carried flag (files of the automatic generator)
//   1553  404   the line carried from the previous caption (KaraokeCarriedTable),
//               present only when the carried line is not empty
//
// So a file is 1,552, 1,553 or 1,957 bytes long.  A caption keeps at most
// 144 characters, since slots 145..150 carry the settings.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/status.h"
#include "plugins/karaoke/karaoke_slots.h"

namespace karaoke {

#pragma pack(push, 1)

// Block A.  "Before" is the unsung appearance, "after" the sung one.
struct KaraokeStyleFonts {
    std::uint8_t strokeOn;  // the before effect's stroke, 0 or 1
    std::uint8_t zero1[3];
    std::int32_t strokeWidth;  // before effect
    std::uint32_t strokeColour;
    std::uint32_t sungStrokeColour;
    std::uint8_t gradientOn;  // the before effect's gradient
    std::uint8_t zero2[3];
    std::uint32_t gradientStart;
    std::uint32_t sungGradientStart;
    std::uint32_t gradientEnd;
    std::uint32_t sungGradientEnd;
    char faceName[256];        // the before font's face, GBK, zero-terminated
    std::int32_t pointSize;    // the before font's size in points
    std::uint32_t textColour;  // the before font's colour
    std::uint32_t sungTextColour;
};

#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the file is the blocks' image");
static_assert(sizeof(KaraokeStyleFonts) == 304);
static_assert(offsetof(KaraokeStyleFonts, strokeWidth) == 4);
static_assert(offsetof(KaraokeStyleFonts, strokeColour) == 8);
static_assert(offsetof(KaraokeStyleFonts, sungStrokeColour) == 12);
static_assert(offsetof(KaraokeStyleFonts, gradientOn) == 16);
static_assert(offsetof(KaraokeStyleFonts, gradientStart) == 20);
static_assert(offsetof(KaraokeStyleFonts, sungGradientStart) == 24);
static_assert(offsetof(KaraokeStyleFonts, gradientEnd) == 28);
static_assert(offsetof(KaraokeStyleFonts, sungGradientEnd) == 32);
static_assert(offsetof(KaraokeStyleFonts, faceName) == 36);
static_assert(offsetof(KaraokeStyleFonts, pointSize) == 292);
static_assert(offsetof(KaraokeStyleFonts, textColour) == 296);
static_assert(offsetof(KaraokeStyleFonts, sungTextColour) == 300);

inline constexpr std::size_t kStyleFontsOffset = 0;
inline constexpr std::size_t kStyleCaptionOffset = sizeof(KaraokeStyleFonts);
inline constexpr std::size_t kStylePlainBytes = kStyleCaptionOffset + sizeof(KaraokeCaptionBlock);
inline constexpr std::size_t kStyleFlagOffset = kStylePlainBytes;
inline constexpr std::size_t kStyleCarriedOffset = kStyleFlagOffset + 1;
inline constexpr std::size_t kStyleFlagBytes = kStyleCarriedOffset;
inline constexpr std::size_t kStyleCarriedBytes = kStyleCarriedOffset + sizeof(KaraokeCarriedTable);
static_assert(kStylePlainBytes == 1552 && kStyleFlagBytes == 1553 && kStyleCarriedBytes == 1957);

// Characters a style file keeps; the slots after them hold the settings.
inline constexpr int kStyleCharacters = 144;
// A face name this long or longer is cut to kStyleCutFaceBytes.
inline constexpr std::size_t kStyleFaceField = 256;
inline constexpr std::size_t kStyleCutFaceBytes = 254;

// The six settings of slots 145..150.
struct KaraokeStyleSettings {
    std::int32_t stopFrame = 0;
    std::int32_t tStopFrame = 0;
    std::int32_t fadeIn = -1;            // frames, or -1 without a fade-in
    std::int32_t fadeOut = -1;           // frames, or -1 without a fade-out
    std::int32_t gradientStyle = 0;      // before effect; 0..5 in a sound file
    std::int32_t sungGradientStyle = 0;  // after effect
};
inline constexpr int kFirstSettingsSlot = kStyleCharacters + 1;

// A style file's content.
struct KaraokeStyle {
    KaraokeStyleFonts fonts{};
    // The caption: count and slots 1..count in use.  The wipe-frame words of
    // slots 145..150 are not the caption's (`settings` holds them); the
    // other bytes of those slots are kept as they stand.
    KaraokeCaptionBlock caption{};
    KaraokeStyleSettings settings{};
    KaraokeCarriedTable carried{};  // (kept at a 4-byte boundary, before the flags)
    bool hasFlag = false;           // the carried flag byte follows the caption
    std::uint8_t carriedFlag = 0;
    bool hasCarriedLine = false;  // and the carried-line table after it
};

// The file's bytes: 1,552 without the flag, 1,553 with it, 1,957 with the
// carried line too.  Counts are clamped (0..144 characters, 0..50 carried);
// the zero bytes of the font block are written as zeros.
std::vector<std::uint8_t> encodeStyle(const KaraokeStyle& style);

enum class StyleFileError {
    None,
    Unopenable,  // the file cannot be opened or read
    TooShort,    // fewer than 1,552 bytes: not a style file
};

// Decodes a file's bytes.  The byte after the caption, when there is one,
// is the carried flag; the carried line is read only when exactly 404 bytes
// follow the flag, and is empty otherwise.  Counts are clamped (0..150
// characters, 0..50 carried).  On refusal `style` is unchanged.
StyleFileError decodeStyle(std::span<const std::uint8_t> bytes, KaraokeStyle& style);

// Reads a style file (opened for reading only; at most a few bytes past the
// longest form are read).  On refusal `style` is unchanged.
StyleFileError readStyleFile(const std::filesystem::path& path, KaraokeStyle& style);

// Writes the style as the file's new content through a temporary file that
// is renamed over the old one once every byte is written; the old file
// stays when anything fails.
platform::Status writeStyleFile(const std::filesystem::path& path, const KaraokeStyle& style);

}  // namespace karaoke
