/*
 * Reads, checks and writes the dialogue frame table as one block of memory. readMovieFrameFile
 * fetches the bytes and passes them to decodeMovieFrames, which gives the shared decoder this
 * table's offsets and sizes along with checkMovieFrames as its test.
 */
#include "editor/document/movie_frame_file.h"

#include "editor/document/frame_file_io.h"
#include "platform/files/exclusive_file.h"

namespace timing {

FrameFileError checkMovieFrames(const MovieFrameTable& table) {
    // The count is checked before the loop because record(n) indexes the fixed array without a
    // bound of its own. A count of 0 passes with no record looked at.
    if (table.count < 0 || table.count > kMovieRecords) return FrameFileError::BadCount;
    for (std::int32_t n = 1; n <= table.count; ++n) {
        const std::int32_t length = table.record(n).textLength;
        if (length < 0 || length > kMovieTextBytes) return FrameFileError::BadCharacter;
    }
    return FrameFileError::None;
}

FrameFileError decodeMovieFrames(std::span<const std::uint8_t> bytes, MovieFrameTable& table) {
    return decodeTableImage(bytes, table, offsetof(MovieFrameTable, count),
                            offsetof(MovieFrameTable, records), sizeof(MovieFrameRecord),
                            kMovieRecords, &checkMovieFrames);
}

FrameFileError readMovieFrameFile(const std::filesystem::path& path, MovieFrameTable& table) {
    const auto bytes = readFileHead(path, kMovieFrameFileBytes);
    if (!bytes) return FrameFileError::CannotRead;
    return decodeMovieFrames(*bytes, table);
}

platform::Status writeMovieFrameFile(const std::filesystem::path& path,
                                     const MovieFrameTable& table) {
    return platform::files::writeFileAtomically(path, &table, sizeof table);
}

}  // namespace timing
