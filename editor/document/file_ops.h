#pragma once

// Every step that changes a title document's files goes through one small
// interface, so that a test can make any one of them fail (or stop the
// process there, or lose what a power loss loses) and check that the
// document survives: writes, copies, flushes, creating a file, truncating,
// renaming, removing and flushing the folder.  Opening and reading are done
// directly.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "editor/document/direct_copy.h"

#include "platform/files/exclusive_file.h"
#include "platform/status.h"

namespace document {

class FileOps {
public:
    virtual ~FileOps() = default;

    // Writes all `size` bytes at `offset` of `fd`.
    virtual platform::Status writeAt(int fd, std::int64_t offset, const void* bytes,
                                     std::size_t size);

    // Copies `size` bytes from `in` at `inOffset` to `out` at `outOffset`
    // inside the kernel (which shares the blocks where the file system can),
    // by hand where the kernel cannot.
    virtual platform::Status copyRange(int in, std::int64_t inOffset, int out,
                                       std::int64_t outOffset, std::int64_t size);

    // Copies the `ranges` of `in`, back to back, to the start of `out` and
    // cuts `out` to their total: with direct I/O where the file system
    // cannot share blocks and the copy is large (direct_copy.h), else range
    // by range with copyRange.
    virtual platform::Status copyRanges(int in, int out, std::span<const SourceRange> ranges);

    // Makes the data of `fd` durable.
    virtual platform::Status flush(int fd);

    // Creates `path` new (never over an existing file), held with `sharing`.
    virtual platform::Status create(platform::files::HeldFile& file,
                                    const std::filesystem::path& path,
                                    platform::files::Sharing sharing);

    // Cuts `fd` to `length` bytes.
    virtual platform::Status truncate(int fd, std::int64_t length);

    // Renames `from` over `to` (atomic within one file system).
    virtual platform::Status rename(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

    // Removes `path` if it is there; nothing when it is not.
    virtual void remove(const std::filesystem::path& path);

    // Makes the renames and removals in `folder` durable.
    virtual platform::Status flushFolder(const std::filesystem::path& folder);
};

// The real file operations.
FileOps& realFileOps();

// The folder a document's files lie in.
std::filesystem::path folderOf(const std::filesystem::path& base);

// Length of an open file, or -1.
std::int64_t fileLength(int fd);

// Reads all `size` bytes at `offset`; false when they cannot all be read.
bool readAt(int fd, std::int64_t offset, void* out, std::size_t size);

}  // namespace document
