#pragma once

#include <filesystem>

#include "platform/status.h"

namespace platform::files {

// How a document file is opened.
enum class Sharing {
    Shared,     // every reader may open it too
    Exclusive,  // held without sharing: no other holder may open it Shared or Exclusive
};

// A file held open for reading and writing, with a whole-file
// open-file-description lock: a write lock when Exclusive, a read lock when
// Shared.  Cooperating openers (this class, in any process) are refused while
// an exclusive holder has the file.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile() { close(); }
    HeldFile(HeldFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Creates a new file; fails when it exists already.
    Status create(const std::filesystem::path& path, Sharing sharing);
    // Opens an existing file.
    Status open(const std::filesystem::path& path, Sharing sharing);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

private:
    Status acquire(int fd, const std::filesystem::path& path, Sharing sharing);
    int fd_ = -1;
};

// Writes `bytes` to `path` through a temporary file beside it that is flushed
// and then renamed over the old file, so readers see either the old or the
// new content, never a part.
Status writeFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size);

}  // namespace platform::files
