#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

// The first 36 bytes of a chosen file, where an AVI keeps its main header's
// microseconds per frame.
namespace avi_header {

using HeaderBytes = std::array<std::uint8_t, 36>;

struct FirstBytes {
    bool opened = false;               // the file could be opened for reading
    std::optional<HeaderBytes> bytes;  // only a full 36 bytes count
};

// The file's first 36 bytes, read into a cleared buffer from a file opened
// read-only.
FirstBytes readFirstBytes(const std::filesystem::path& path);

// Microseconds per frame when the bytes start "RIFF" .... "AVI LIST";
// else 0.
std::uint32_t frameMicros(const HeaderBytes& bytes);

}  // namespace avi_header
