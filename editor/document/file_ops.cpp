/*
 * Carries out each change to a document's files with Linux system calls and reports most failures
 * as a Status whose text ends in the errno message. Copies are layered: copyRanges may try direct
 * I/O and falls back to copyRange, which tries an in-kernel copy and finishes through a buffer
 * with readAt and writeAt. Offsets are passed explicitly, so one step can go on exactly where
 * another stopped. Copying or renaming does not by itself make the result durable: that takes
 * flush for a file's data and flushFolder for the names in a folder.
 */
#include "editor/document/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace document {

using platform::Status;

namespace {

// Reads errno, so it must run straight after the failing call, before anything else can overwrite
// it.
Status failed(const char* what) {
    return Status::failure(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

Status FileOps::writeAt(int fd, std::int64_t offset, const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // pwrite may take fewer bytes than asked: if 4 of 10 are written, the next round writes
        // the other 6 at offset + 4.
        ssize_t n = ::pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("write");
        }
        // A zero return sets no errno, so one is supplied here; retrying instead could loop
        // forever.
        if (n == 0) {
            errno = ENOSPC;
            return failed("write");
        }
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return Status::success();
}

Status FileOps::copyRange(int in, std::int64_t inOffset, int out, std::int64_t outOffset,
                          std::int64_t size) {
    // In slices, each handed to write-back as soon as it is copied, so that
    // the flush that follows a large copy overlaps the copy.
    constexpr std::int64_t kSliceBytes = std::int64_t{32} << 20;
    while (size > 0) {
        // The kernel call advances the offsets it is given. Copies are passed so that outOffset
        // still marks the start of the slice for the write-back call.
        loff_t from = inOffset, to = outOffset;
        const std::size_t slice = static_cast<std::size_t>(std::min(size, kSliceBytes));
        ssize_t n = ::copy_file_range(in, &from, out, &to, slice, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // not supported here, or the source ended: copy by hand
        ::sync_file_range(out, outOffset, n, SYNC_FILE_RANGE_WRITE);
        inOffset += n;
        outOffset += n;
        size -= n;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    // Takes over at the offsets the kernel loop reached; when that loop copied everything, size is
    // 0 and this one is skipped.
    while (size > 0) {
        const std::size_t chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(size, static_cast<std::int64_t>(buffer.size())));
        if (!readAt(in, inOffset, buffer.data(), chunk)) {
            // readAt clears errno first, so 0 here means the source ended before `size` bytes,
            // which is reported as an I/O error.
            errno = errno ? errno : EIO;
            return failed("read");
        }
        // The qualified name binds to this class's writeAt, so an override in a derived class does
        // not see the single writes inside a copy.
        if (Status written = FileOps::writeAt(out, outOffset, buffer.data(), chunk); !written)
            return written;
        inOffset += static_cast<std::int64_t>(chunk);
        outOffset += static_cast<std::int64_t>(chunk);
        size -= static_cast<std::int64_t>(chunk);
    }
    return Status::success();
}

Status FileOps::copyRanges(int in, int out, std::span<const SourceRange> ranges) {
    // Below this the page cache costs little, and direct transfers their setting up.
    constexpr std::int64_t kDirectFromBytes = std::int64_t{8} << 20;
    std::int64_t total = 0;
    for (const SourceRange& r : ranges) total += r.size;
    if (total >= kDirectFromBytes && prefersDirectCopy(out)) {
        Status error = Status::success();
        // Done means that `error` holds the final result, success or failure; any other outcome
        // falls through to the copy below.
        if (copyRangesDirect(in, out, ranges, error) == DirectCopy::Done) return error;
        // Whatever direct I/O wrote is written again.
    }
    // `at` is both the write position and the running total: ranges of 100 and 50 bytes land at 0
    // and 100, and the file is then cut to 150.
    std::int64_t at = 0;
    for (const SourceRange& r : ranges) {
        if (Status copied = FileOps::copyRange(in, r.offset, out, at, r.size); !copied)
            return copied;
        at += r.size;
    }
    if (::ftruncate(out, static_cast<off_t>(at)) != 0) return failed("truncate");
    return Status::success();
}

Status FileOps::flush(int fd) {
    // fdatasync also writes the metadata needed to read the data back, such as a changed length,
    // but may leave out timestamps.
    if (::fdatasync(fd) != 0) return failed("flush");
    return Status::success();
}

Status FileOps::create(platform::files::HeldFile& file, const std::filesystem::path& path,
                       platform::files::Sharing sharing) {
    return file.create(path, sharing);
}

Status FileOps::truncate(int fd, std::int64_t length) {
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0) return failed("truncate");
    return Status::success();
}

Status FileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return failed("rename");
    return Status::success();
}

void FileOps::remove(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

Status FileOps::flushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed("open folder");
    const bool flushed = ::fsync(fd) == 0;
    // close may change errno, so the value from fsync is kept and put back for the message.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (!flushed) return failed("flush folder");
    return Status::success();
}

FileOps& realFileOps() {
    static FileOps ops;
    return ops;
}

std::filesystem::path folderOf(const std::filesystem::path& base) {
    std::filesystem::path folder = base.parent_path();
    // A bare file name has an empty parent path, which could not be opened as a folder; "." names
    // the same place.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::int64_t fileLength(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

bool readAt(int fd, std::int64_t offset, void* out, std::size_t size) {
    char* p = static_cast<char*>(out);
    // Lets a caller tell a file that ended early, where pread returns 0 and sets no errno, from a
    // read that failed.
    errno = 0;
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace document
