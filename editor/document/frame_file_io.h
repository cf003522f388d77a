#pragma once

// The timing files (.FRA, .MFR) and the texts read for them (lyrics, film
// scripts, KSC scripts) are read whole, at once, through a read-only handle
// and bounded in size.  They are written with
// platform::files::writeFileAtomically, so a failed save never loses the old
// file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace timing {

// Why a file was refused.
enum class FrameFileError {
    None,
    CannotRead,    // missing, unreadable, not a regular file
    Truncated,     // shorter than the count and the records it names
    BadCount,      // count outside the file's range (.FRA 0 .. 9,999, .MFR 0 .. 2,048)
    BadLine,       // .FRA: a used slot's line below 1, above 10,000 or below the one before
    BadCharacter,  // .FRA: a byte count not 1 or 2; .MFR: a text length outside 0 .. 1,024
};

// The first `maxBytes` bytes of a regular file, opened read-only; nothing
// when it cannot be opened or read, or is not a regular file (a pipe or a
// device would block or never end).
std::optional<std::vector<std::uint8_t>> readFileHead(const std::filesystem::path& path,
                                                      std::size_t maxBytes);

// Text files (lyrics, scripts) larger than this are refused.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;

// The lines of a text, as a list box loads a file: CR, LF and CR LF each end a
// line, a last line without an end counts, and a final end adds no line.
std::vector<std::string> splitTextLines(std::string_view text);

// The lines of a text file read through a read-only handle; nothing when it
// cannot be read or is larger than kMaxTextFileBytes.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

// Decodes the bytes of a file that is the image of `Table`: an int32 count at
// `countOffset` (refused outside 0 .. `maxCount`), records of `recordBytes`
// from `firstRecord`.  The file must hold the records its count names; bytes
// past the table are ignored and the part of the table the file does not
// hold is zero.  The result must pass `check`; on refusal `table` is unchanged.
template <typename Table>
FrameFileError decodeTableImage(std::span<const std::uint8_t> bytes, Table& table,
                                std::size_t countOffset, std::size_t firstRecord,
                                std::size_t recordBytes, std::int32_t maxCount,
                                FrameFileError (*check)(const Table&)) {
    std::int32_t count = 0;
    if (bytes.size() < std::max(firstRecord, countOffset + sizeof count))
        return FrameFileError::Truncated;
    std::memcpy(&count, bytes.data() + countOffset, sizeof count);
    if (count < 0 || count > maxCount) return FrameFileError::BadCount;
    if (bytes.size() < firstRecord + recordBytes * static_cast<std::size_t>(count))
        return FrameFileError::Truncated;

    auto decoded = std::make_unique<Table>();
    std::memset(static_cast<void*>(decoded.get()), 0, sizeof(Table));
    std::memcpy(static_cast<void*>(decoded.get()), bytes.data(),
                std::min(bytes.size(), sizeof(Table)));
    if (const FrameFileError error = check(*decoded); error != FrameFileError::None) return error;
    std::memcpy(static_cast<void*>(&table), decoded.get(), sizeof(Table));
    return FrameFileError::None;
}

}  // namespace timing
