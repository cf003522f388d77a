/*
 * Opens files under a whole-file lock and replaces file contents in one step. create and open both
 * drop what the object held, get a descriptor and pass it to acquire, which stores it only once
 * the lock is granted. Error texts are built from errno, so they are made before any further
 * system call.
 */
#include "platform/files/exclusive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::files {
namespace {

std::string describe(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked: if 4 of 10 go out, the loop continues with the remaining
// 6. An interrupted call is repeated.
bool writeAll(int fd, const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        // Releases the file and lock held so far; the source then gives up its descriptor so that
        // its destructor does not close it.
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Status HeldFile::create(const std::filesystem::path& path, Sharing sharing) {
    close();
    // O_EXCL makes the existence check and the creation one step. O_CLOEXEC keeps a program
    // started by exec from inheriting the descriptor and with it the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure(describe("cannot create", path));
    return acquire(fd, path, sharing);
}

Status HeldFile::open(const std::filesystem::path& path, Sharing sharing) {
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return Status::failure(describe("cannot open", path));
    return acquire(fd, path, sharing);
}

// Takes over fd: it is either stored in fd_ or closed here.
Status HeldFile::acquire(int fd, const std::filesystem::path& path, Sharing sharing) {
    // Zeroed because open-file-description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = sharing == Sharing::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    if (::fcntl(fd, F_OFD_SETLK, &lock) < 0) {
        Status failure = Status::failure(describe("file in use:", path));
        ::close(fd);
        return failure;
    }
    fd_ = fd;
    return Status::success();
}

void HeldFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Status writeFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    std::filesystem::path temporary = path;
    // Appended to the full name (a.dat becomes a.dat.tmp) in the same folder, as rename cannot
    // cross file systems.
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure(describe("cannot create", temporary));
    bool written = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    // Built even after a successful write, because close may change errno.
    Status failure = Status::failure(describe("cannot write", temporary));
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written) failure = Status::failure(describe("cannot replace", path));
        ::unlink(temporary.c_str());
        return failure;
    }
    return Status::success();
}

}  // namespace platform::files
