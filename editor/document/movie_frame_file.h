#pragma once

// The dialogue frame-parameter file (.MFR): the begin and end frame of every
// line of a film script, written and read by the editor's dialogue capture.
//
//   offset 0                     "MovieFrame" (ASCII, no terminator)
//   offset 10                    2 reserved bytes, zero
//   offset 12                    int32 number of lines (0 .. 2,048)
//   offset 16 + 1,040 * (n - 1)  record n, n = 1 .. 2,048 (a MovieFrameRecord)
//
// always 2,129,936 bytes, all 2,048 records written; records after the number
// of lines are not meaningful.  The file is the table's image.  Little-endian.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "editor/document/frame_file_io.h"
#include "platform/status.h"

namespace timing {

inline constexpr std::int32_t kMovieRecords = 2'048;
inline constexpr std::int32_t kMovieTextBytes = 1'024;

#pragma pack(push, 1)

// One line of the script.
struct MovieFrameRecord {
    std::int32_t lineNumber;     // 1-based place of the record
    std::int32_t textLength;     // bytes of the line's text, 0 .. 1,024
    char text[kMovieTextBytes];  // the line's GBK bytes, no terminator needed
    std::int32_t beginFrame;     // first frame the line is shown on
    std::int32_t endFrame;       // frame at which it disappears
};

// The line frame table, laid out exactly as the file.
struct MovieFrameTable {
    char signature[10];  // "MovieFrame"
    std::uint8_t reserved[2];
    std::int32_t count;                       // lines: records 1 .. count
    MovieFrameRecord records[kMovieRecords];  // record n is records[n - 1]

    MovieFrameRecord& record(std::int32_t n) { return records[n - 1]; }
    const MovieFrameRecord& record(std::int32_t n) const { return records[n - 1]; }
};

#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the file is the table's image");
static_assert(sizeof(MovieFrameRecord) == 1'040);
static_assert(offsetof(MovieFrameRecord, lineNumber) == 0);
static_assert(offsetof(MovieFrameRecord, textLength) == 4);
static_assert(offsetof(MovieFrameRecord, text) == 8);
static_assert(offsetof(MovieFrameRecord, beginFrame) == 1'032);
static_assert(offsetof(MovieFrameRecord, endFrame) == 1'036);
static_assert(sizeof(MovieFrameTable) == 2'129'936);
static_assert(offsetof(MovieFrameTable, reserved) == 10);
static_assert(offsetof(MovieFrameTable, count) == 12);
static_assert(offsetof(MovieFrameTable, records) == 16);

inline constexpr std::size_t kMovieFrameFileBytes = sizeof(MovieFrameTable);
inline constexpr char kMovieFrameSignature[10] = {'M', 'o', 'v', 'i', 'e', 'F', 'r', 'a', 'm', 'e'};

// Decodes a file's bytes into `table`, as decodeKaraokeFrames does: bytes past
// the table are ignored, a file that holds its header and the records it
// names leaves the rest zero, the signature is not checked.  Refused: a count
// outside 0 .. 2,048 (BadCount), a text length of a used record outside
// 0 .. 1,024 (BadCharacter), too few bytes (Truncated); `table` is then
// unchanged.
FrameFileError decodeMovieFrames(std::span<const std::uint8_t> bytes, MovieFrameTable& table);

// The checks on the used records that make a table safe to show and edit.
FrameFileError checkMovieFrames(const MovieFrameTable& table);

// Reads a .MFR file through a read-only handle; `table` is unchanged on refusal.
FrameFileError readMovieFrameFile(const std::filesystem::path& path, MovieFrameTable& table);

// Writes the whole table (2,129,936 bytes) through a temporary file renamed
// over the old one; the old file survives a failure.
platform::Status writeMovieFrameFile(const std::filesystem::path& path,
                                     const MovieFrameTable& table);

}  // namespace timing
