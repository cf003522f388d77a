/*
 * Moves the karaoke frame table between memory and its file. Reading goes through readFileHead and
 * decodeTableImage, which runs checkKaraokeFrames on a decoded copy before the caller's table is
 * touched. Writing hands over the table's bytes as they stand.
 */
#include "editor/document/karaoke_frame_file.h"

#include "editor/document/frame_file_io.h"
#include "platform/files/exclusive_file.h"

namespace timing {

FrameFileError checkKaraokeFrames(const KaraokeFrameTable& table) {
    if (table.count < 0 || table.count > kKaraokeMaxCount) return FrameFileError::BadCount;
    std::int32_t previousLine = 1;
    for (std::int32_t n = 1; n <= table.count; ++n) {
        const KaraokeFrameRecord& slot = table.slot(n);
        if (slot.line < previousLine || slot.line > kKaraokeMaxLine) return FrameFileError::BadLine;
        if (slot.byteCount != 1 && slot.byteCount != 2) return FrameFileError::BadCharacter;
        previousLine = slot.line;
    }
    return FrameFileError::None;
}

FrameFileError decodeKaraokeFrames(std::span<const std::uint8_t> bytes, KaraokeFrameTable& table) {
    return decodeTableImage(bytes, table, offsetof(KaraokeFrameTable, count),
                            offsetof(KaraokeFrameTable, records), sizeof(KaraokeFrameRecord),
                            kKaraokeMaxCount, &checkKaraokeFrames);
}

FrameFileError readKaraokeFrameFile(const std::filesystem::path& path, KaraokeFrameTable& table) {
    // The limit is the table's size, so extra bytes are not even read; a shorter file is judged by
    // the decoder.
    const auto bytes = readFileHead(path, kKaraokeFrameFileBytes);
    if (!bytes) return FrameFileError::CannotRead;
    return decodeKaraokeFrames(*bytes, table);
}

platform::Status writeKaraokeFrameFile(const std::filesystem::path& path,
                                       const KaraokeFrameTable& table) {
    return platform::files::writeFileAtomically(path, &table, sizeof table);
}

}  // namespace timing
