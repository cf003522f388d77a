#pragma once

// The writes and renames that change a title document's files all go through
// one small interface, so that a test can make any one of them fail and check
// that the document survives.  Opening, reading, truncating and removing are
// done directly: they never leave a file half changed.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/status.h"

namespace document {

class FileOps {
public:
    virtual ~FileOps() = default;

    // Writes all `size` bytes at `offset` of `fd`.
    virtual platform::Status writeAt(int fd, std::int64_t offset, const void* bytes,
                                     std::size_t size);

    // Copies `size` bytes from `in` at `inOffset` to `out` at `outOffset`: one
    // sequential copy, done by the kernel where it can.
    virtual platform::Status copyRange(int in, std::int64_t inOffset, int out,
                                       std::int64_t outOffset, std::int64_t size);

    // Renames `from` over `to` (atomic within one file system).
    virtual platform::Status rename(const std::filesystem::path& from,
                                    const std::filesystem::path& to);
};

// The real file operations.
FileOps& realFileOps();

// Length of an open file, or -1.
std::int64_t fileLength(int fd);

// Reads all `size` bytes at `offset`; false when they cannot all be read.
bool readAt(int fd, std::int64_t offset, void* out, std::size_t size);

}  // namespace document
