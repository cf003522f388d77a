/*
 * Splits the work in two: one function loads a file's opening bytes, the other parses them without
 * touching the disk.
 */
#include "editor/media/avi_header.h"

#include <cstring>
#include <fstream>

namespace avi_header {

FirstBytes readFirstBytes(const std::filesystem::path& path) {
    FirstBytes result;
    std::ifstream file(path, std::ios::binary);
    if (!file) return result;
    result.opened = true;
    HeaderBytes bytes{};
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (file.gcount() == static_cast<std::streamsize>(bytes.size())) result.bytes = bytes;
    return result;
}

std::uint32_t frameMicros(const HeaderBytes& bytes) {
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "AVI LIST", 8) != 0)
        return 0;
    // The four bytes are little-endian, so 40 9C 00 00 gives 0x9C40 = 40000. Each is widened
    // before its shift to stay unsigned.
    return static_cast<std::uint32_t>(bytes[32]) | static_cast<std::uint32_t>(bytes[33]) << 8 |
           static_cast<std::uint32_t>(bytes[34]) << 16 |
           static_cast<std::uint32_t>(bytes[35]) << 24;
}

}  // namespace avi_header
