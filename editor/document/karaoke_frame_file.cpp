#include "editor/document/karaoke_frame_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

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
    std::int32_t count = 0;
    if (bytes.size() < sizeof count) return FrameFileError::Truncated;
    std::memcpy(&count, bytes.data(), sizeof count);
    if (count < 0 || count > kKaraokeMaxCount) return FrameFileError::BadCount;
    if (bytes.size() < sizeof count + sizeof(KaraokeFrameRecord) * static_cast<std::size_t>(count))
        return FrameFileError::Truncated;

    auto decoded = std::make_unique<KaraokeFrameTable>();
    std::memset(decoded.get(), 0, sizeof *decoded);
    std::memcpy(decoded.get(), bytes.data(), std::min(bytes.size(), sizeof *decoded));
    if (const FrameFileError error = checkKaraokeFrames(*decoded); error != FrameFileError::None)
        return error;
    std::memcpy(&table, decoded.get(), sizeof table);
    return FrameFileError::None;
}

FrameFileError readKaraokeFrameFile(const std::filesystem::path& path, KaraokeFrameTable& table) {
    const auto bytes = readFileHead(path, kKaraokeFrameFileBytes);
    if (!bytes) return FrameFileError::CannotRead;
    return decodeKaraokeFrames(*bytes, table);
}

platform::Status writeKaraokeFrameFile(const std::filesystem::path& path,
                                       const KaraokeFrameTable& table) {
    return platform::files::writeFileAtomically(path, &table, sizeof table);
}

}  // namespace timing
