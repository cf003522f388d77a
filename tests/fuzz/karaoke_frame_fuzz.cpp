// Feeds arbitrary bytes to the .FRA reader and checks what it accepts: a
// count in range, used slots on rising lines up to 10,000 with one- or
// two-byte characters, and the table is the file's image (zero past its end).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/document/karaoke_frame_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace timing;
    static auto table = std::make_unique<KaraokeFrameTable>();
    static auto before = std::make_unique<KaraokeFrameTable>();
    std::memset(table.get(), 0xA5, sizeof *table);
    std::memset(before.get(), 0xA5, sizeof *before);
    const FrameFileError error = decodeKaraokeFrames({data, size}, *table);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(table.get());
    if (error != FrameFileError::None) {
        if (std::memcmp(table.get(), before.get(), sizeof *table) != 0) std::abort();
        return 0;
    }
    if (checkKaraokeFrames(*table) != FrameFileError::None) std::abort();
    const std::size_t held = size < sizeof *table ? size : sizeof *table;
    if (std::memcmp(raw, data, held) != 0) std::abort();
    for (std::size_t i = held; i < sizeof *table; ++i)
        if (raw[i] != 0) std::abort();
    return 0;
}
