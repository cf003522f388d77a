/*
 * Reads regular files into memory up to a limit and splits text into lines. readFileHead cuts
 * silently at its limit, so readTextLines asks for one byte more than it accepts and refuses a
 * result that holds it. Failures come back as an empty optional, while an empty file gives an
 * empty result.
 */
#include "editor/document/frame_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace timing {

std::optional<std::vector<std::uint8_t>> readFileHead(const std::filesystem::path& path,
                                                      std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Checks the open descriptor, not the path, so the file checked is the one that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Sized from the file's length, grown when the file grows while it is read.
    std::vector<std::uint8_t> bytes(
        std::min(maxBytes, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0))));
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (bytes.size() == maxBytes) break;
            // The floor of 4096 lets an empty buffer grow, since doubling 0 stays 0. A 100-byte
            // file fills its buffer, grows it, reads 0 bytes and is trimmed back to 100.
            bytes.resize(std::min(maxBytes, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    return bytes;
}

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(begin));
            break;
        }
        lines.emplace_back(text.substr(begin, end - begin));
        // In "a\r\nb" the CR is at 1 and an LF follows, so the next line begins at 3; a lone CR or
        // LF skips one.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        begin = end + (crlf ? 2 : 1);
    }
    return lines;
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path) {
    const auto bytes = readFileHead(path, kMaxTextFileBytes + 1);
    if (!bytes || bytes->size() > kMaxTextFileBytes) return std::nullopt;
    return splitTextLines(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace timing
