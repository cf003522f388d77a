/*
 * Copies a picture store without one block, and moves files between folders. moveFile renames
 * where it can and falls back to copyAcross when source and target lie on different file systems.
 */
#include "editor/document/picture_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace document {

namespace fs = std::filesystem;
using platform::Status;

Status copyWithout(FileOps& ops, int in, int out, std::int64_t offset, std::int64_t size) {
    const std::int64_t length = fileLength(in);
    if (length < 0 || offset < 0 || size < 0 || offset + size > length)
        return Status::failure("the block lies outside the picture store");
    // The two ranges on either side of the block: with length 100, offset 30 and size 20 they are
    // 30 bytes from 0 and 50 bytes from 50.
    const SourceRange kept[] = {{0, offset}, {offset + size, length - offset - size}};
    return ops.copyRanges(in, out, kept);
}

namespace {

bool sameFileSystem(const fs::path& from, const fs::path& to) {
    struct stat source {
    }, folder{};
    fs::path parent = to.parent_path();
    if (parent.empty()) parent = ".";
    // If either stat fails the answer is true, so moveFile tries the rename and reports its
    // result.
    if (::stat(from.c_str(), &source) != 0 || ::stat(parent.c_str(), &folder) != 0) return true;
    return source.st_dev == folder.st_dev;
}

Status copyAcross(FileOps& ops, const fs::path& from, const fs::path& to) {
    // The partial file sits beside the target, so the final rename stays within one file system.
    fs::path part = to;
    part += ".part";
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Status::failure("cannot open " + from.string() + ": " + std::strerror(errno));
    std::error_code ignored;
    fs::remove(part, ignored);
    platform::files::HeldFile out;
    Status status = ops.create(out, part, platform::files::Sharing::Shared);
    if (status) status = ops.copyRange(in, 0, out.fd(), 0, fileLength(in));
    if (status) status = ops.flush(out.fd());
    out.close();
    ::close(in);
    if (status) status = ops.rename(part, to);
    if (!status) {
        fs::remove(part, ignored);
        return status;
    }
    // The source goes last, once the flushed copy bears its final name; a failure before that
    // leaves it in place.
    fs::remove(from, ignored);
    return Status::success();
}

}  // namespace

Status moveFile(FileOps& ops, const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error)) return Status::failure("no file " + from.string());
    if (!sameFileSystem(from, to)) return copyAcross(ops, from, to);
    Status renamed = ops.rename(from, to);
    if (!renamed && errno == EXDEV) return copyAcross(ops, from, to);
    return renamed;
}

}  // namespace document
