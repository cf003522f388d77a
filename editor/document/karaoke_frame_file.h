#pragma once

// The karaoke frame-parameter file (.FRA): the start and end frame of every
// character of a lyric.  The editor's karaoke capture and the KSC conversion
// write it; the karaoke caption plug-in reads it.  No signature, no version:
//
//   offset 0                 int32 count of used slots (0 .. 9,999)
//   offset 4 + 20 * (n - 1)  slot n, n = 1 .. 10,000 (a KaraokeFrameRecord)
//
// always 200,004 bytes, all 10,000 slots written, used or not.  The file is
// the image of the table in memory, so a table read and saved again gives the
// same bytes, stale slots and reserved bytes included.  Little-endian.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "editor/document/frame_file_io.h"
#include "platform/status.h"

namespace timing {

#pragma pack(push, 1)

// One character of the lyric.
struct KaraokeFrameRecord {
    std::int32_t line;        // 1-based lyric line (its place in the text, empty lines counted)
    std::int32_t column;      // 1-based place of the character in its line, in characters
    std::uint8_t byteCount;   // 1 or 2 (a GBK double-byte character)
    std::uint8_t firstByte;   // the first or only byte
    std::uint8_t secondByte;  // the trail byte; stale and ignored when byteCount is 1
    std::uint8_t reserved;    // never set; kept as it stands
    std::int32_t startFrame;  // first frame the character is sung on
    std::int32_t endFrame;    // frame at which it ends
};

inline constexpr std::int32_t kKaraokeSlots = 10'000;
// The splitter never counts past slot 9,999 (the last slot is overwritten).
inline constexpr std::int32_t kKaraokeMaxCount = kKaraokeSlots - 1;
// Line numbers of used slots never exceed this; larger ones mark a damaged file.
inline constexpr std::int32_t kKaraokeMaxLine = 10'000;

// The character frame table, laid out exactly as the file.
struct KaraokeFrameTable {
    std::int32_t count;                         // used slots: 1 .. count
    KaraokeFrameRecord records[kKaraokeSlots];  // slot n is records[n - 1]

    KaraokeFrameRecord& slot(std::int32_t n) { return records[n - 1]; }
    const KaraokeFrameRecord& slot(std::int32_t n) const { return records[n - 1]; }
};

#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the file is the table's image");
static_assert(sizeof(KaraokeFrameRecord) == 20);
static_assert(offsetof(KaraokeFrameRecord, line) == 0);
static_assert(offsetof(KaraokeFrameRecord, column) == 4);
static_assert(offsetof(KaraokeFrameRecord, byteCount) == 8);
static_assert(offsetof(KaraokeFrameRecord, firstByte) == 9);
static_assert(offsetof(KaraokeFrameRecord, secondByte) == 10);
static_assert(offsetof(KaraokeFrameRecord, reserved) == 11);
static_assert(offsetof(KaraokeFrameRecord, startFrame) == 12);
static_assert(offsetof(KaraokeFrameRecord, endFrame) == 16);
static_assert(sizeof(KaraokeFrameTable) == 200'004);
static_assert(offsetof(KaraokeFrameTable, records) == 4);

inline constexpr std::size_t kKaraokeFrameFileBytes = sizeof(KaraokeFrameTable);

// Decodes a file's bytes into `table`.  Bytes past 200,004 are ignored; a
// file that holds its count and the slots it names but is shorter than
// 200,004 bytes leaves the rest of the table zero.  On refusal `table` is
// unchanged.
FrameFileError decodeKaraokeFrames(std::span<const std::uint8_t> bytes, KaraokeFrameTable& table);

// The checks on the used slots that make a table safe to show and edit.
FrameFileError checkKaraokeFrames(const KaraokeFrameTable& table);

// Reads a .FRA file through a read-only handle; `table` is unchanged on refusal.
FrameFileError readKaraokeFrameFile(const std::filesystem::path& path, KaraokeFrameTable& table);

// Writes the whole table (200,004 bytes) as the file's new content through a
// temporary file renamed over the old one; the old file survives a failure.
platform::Status writeKaraokeFrameFile(const std::filesystem::path& path,
                                       const KaraokeFrameTable& table);

}  // namespace timing
