#include "editor/document/direct_copy.h"

#include <fcntl.h>
#include <linux/aio_abi.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace document {

using platform::Status;

namespace {

// The transfers: chunks of 8 MiB, four of them in flight (64 MiB of
// buffers while a copy runs), offsets and buffers on 4 KiB boundaries (a
// multiple of every device's alignment that is checked below).
constexpr std::int64_t kChunkBytes = std::int64_t{8} << 20;
constexpr int kSlots = 4;
constexpr std::int64_t kAlign = 4096;
// A chunk takes bytes from at most this many ranges (a delete has two).
constexpr std::size_t kMaxRanges = 4;

constexpr long kExt4Magic = 0xEF53;  // ext2, ext3 and ext4

std::int64_t alignDown(std::int64_t v) { return v / kAlign * kAlign; }
std::int64_t alignUp(std::int64_t v) { return (v + kAlign - 1) / kAlign * kAlign; }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A second description of an open file, for direct I/O: the caller's own
// descriptor (shared with readers, holding its lock) stays as it is.
int reopenDirect(int fd, int access) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::open(path.c_str(), access | O_DIRECT | O_CLOEXEC);
}

bool alignmentFits(int fd) {
#ifdef STATX_DIOALIGN
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0) return false;
    if (!(info.stx_mask & STATX_DIOALIGN) || info.stx_dio_mem_align == 0 ||
        info.stx_dio_offset_align == 0)
        return false;
    return kAlign % info.stx_dio_mem_align == 0 && kAlign % info.stx_dio_offset_align == 0;
#else
    (void)fd;
    return false;
#endif
}

// One context serves every copy of the process: ending one waits for the
// kernel to retire it, which takes longer than a copy's reads and writes.
// A copy leaves nothing in flight in it, except after a failed wait, when
// the context is ended and the next copy makes a new one.  Used by one
// thread at a time (the editor's user-interface thread).
class AioContext {
public:
    AioContext() {
        if (::syscall(SYS_io_setup, 2 * kSlots * static_cast<long>(kMaxRanges), &ctx_) != 0)
            ctx_ = 0;
    }
    // Waits for (or cancels) whatever is still in flight.
    ~AioContext() {
        if (ctx_) ::syscall(SYS_io_destroy, ctx_);
    }
    static std::unique_ptr<AioContext>& shared() {
        static std::unique_ptr<AioContext> context;
        if (!context || !context->ok()) context = std::make_unique<AioContext>();
        return context;
    }
    AioContext(const AioContext&) = delete;
    AioContext& operator=(const AioContext&) = delete;

    bool ok() const { return ctx_ != 0; }
    bool submit(iocb* request) {
        iocb* list[1] = {request};
        long n;
        do n = ::syscall(SYS_io_submit, ctx_, 1L, list);
        while (n < 0 && errno == EINTR);
        return n == 1;
    }
    long wait(io_event* events, long max) {
        long n;
        do n = ::syscall(SYS_io_getevents, ctx_, 1L, max, events, nullptr);
        while (n < 0 && errno == EINTR);
        return n;
    }

private:
    aio_context_t ctx_ = 0;
};

struct Buffer {
    explicit Buffer(std::size_t size) {
        if (::posix_memalign(&bytes, 2 << 20, size) != 0) bytes = nullptr;
        if (bytes) ::madvise(bytes, size, MADV_HUGEPAGE);
    }
    ~Buffer() { std::free(bytes); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(bytes); }
    void* bytes = nullptr;
};

// One chunk of the destination on its way: its pieces read, then written.
struct Slot {
    std::int64_t at = 0, size = 0;  // destination bytes [at, at + size)
    struct Piece {
        std::int64_t source = 0, size = 0, into = 0;            // into: offset within the chunk
        std::int64_t readFrom = 0, readSize = 0, buffered = 0;  // the aligned read
    };
    std::array<Piece, kMaxRanges> pieces{};
    std::size_t count = 0;
    int readsLeft = 0;
    std::array<iocb, kMaxRanges> reads{};
    iocb write{};
};

Status ioFailure(const char* what, long code) {
    return Status::failure(std::string(what) + ": " + std::strerror(static_cast<int>(code)));
}

}  // namespace

bool prefersDirectCopy(int fd) {
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && info.f_type == kExt4Magic;
}

DirectCopy copyRangesDirect(int in, int out, std::span<const SourceRange> ranges, Status& error) {
    std::vector<SourceRange> kept;
    for (const SourceRange& r : ranges)
        if (r.size > 0) kept.push_back(r);
    if (kept.size() > kMaxRanges) return DirectCopy::Unavailable;
    std::int64_t total = 0;
    for (const SourceRange& r : kept) total += r.size;

    const Descriptor source(reopenDirect(in, O_RDONLY)), target(reopenDirect(out, O_WRONLY));
    if (source.get() < 0 || target.get() < 0 || !alignmentFits(source.get()) ||
        !alignmentFits(target.get()))
        return DirectCopy::Unavailable;
    std::unique_ptr<AioContext>& context = AioContext::shared();
    AioContext& aio = *context;
    const std::size_t readBytes = kChunkBytes + 2 * kAlign * kMaxRanges;
    Buffer reads(kSlots * readBytes), writes(kSlots * kChunkBytes);
    if (!aio.ok() || !reads.bytes || !writes.bytes) return DirectCopy::Unavailable;

    // Sized first: writes past the end of a file are done one at a time.
    if (::ftruncate(out, static_cast<off_t>(alignUp(total))) != 0) {
        error = ioFailure("truncate", errno);
        return DirectCopy::Failed;
    }
    std::array<Slot, kSlots> slots;
    std::int64_t next = 0;  // the next destination byte to plan
    int inFlight = 0;
    error = Status::success();

    auto readBuffer = [&](int k) { return reads.data() + k * readBytes; };
    auto writeBuffer = [&](int k) { return writes.data() + k * kChunkBytes; };
    // Plans the chunk from `next` into slot k and submits its reads.
    auto startChunk = [&](int k) {
        Slot& s = slots[static_cast<std::size_t>(k)];
        s = Slot{};
        s.at = next;
        s.size = std::min(kChunkBytes, total - next);
        next += s.size;
        std::int64_t rangeStart = 0, buffered = 0;
        for (const SourceRange& r : kept) {
            const std::int64_t from = std::max(s.at, rangeStart);
            const std::int64_t to = std::min(s.at + s.size, rangeStart + r.size);
            if (from < to) {
                Slot::Piece& p = s.pieces[s.count++];
                p.source = r.offset + (from - rangeStart);
                p.size = to - from;
                p.into = from - s.at;
                p.readFrom = alignDown(p.source);
                p.readSize = alignUp(p.source + p.size) - p.readFrom;
                p.buffered = buffered;
                buffered += p.readSize;
            }
            rangeStart += r.size;
        }
        for (std::size_t i = 0; i < s.count; ++i) {
            iocb& request = s.reads[i];
            request = iocb{};
            request.aio_fildes = static_cast<std::uint32_t>(source.get());
            request.aio_lio_opcode = IOCB_CMD_PREAD;
            request.aio_buf =
                reinterpret_cast<std::uintptr_t>(readBuffer(k) + s.pieces[i].buffered);
            request.aio_nbytes = static_cast<std::uint64_t>(s.pieces[i].readSize);
            request.aio_offset = s.pieces[i].readFrom;
            request.aio_data = static_cast<std::uint64_t>(k) * 2;
            if (!aio.submit(&request)) {
                error = ioFailure("read", errno);
                return;
            }
            ++s.readsLeft;
            ++inFlight;
        }
    };
    // The chunk's bytes are read: they go out from the read buffer as they
    // are when they need no shifting, else through the write buffer.
    auto writeChunk = [&](int k) {
        Slot& s = slots[static_cast<std::size_t>(k)];
        const Slot::Piece& first = s.pieces[0];
        std::uint8_t* bytes = readBuffer(k);
        if (s.count != 1 || first.source != first.readFrom) {
            bytes = writeBuffer(k);
            for (std::size_t i = 0; i < s.count; ++i) {
                const Slot::Piece& p = s.pieces[i];
                std::memcpy(bytes + p.into, readBuffer(k) + p.buffered + (p.source - p.readFrom),
                            static_cast<std::size_t>(p.size));
            }
        }
        s.write = iocb{};
        s.write.aio_fildes = static_cast<std::uint32_t>(target.get());
        s.write.aio_lio_opcode = IOCB_CMD_PWRITE;
        s.write.aio_buf = reinterpret_cast<std::uintptr_t>(bytes);
        s.write.aio_nbytes = static_cast<std::uint64_t>(alignUp(s.size));
        s.write.aio_offset = s.at;
        s.write.aio_data = static_cast<std::uint64_t>(k) * 2 + 1;
        if (!aio.submit(&s.write)) {
            error = ioFailure("write", errno);
            return;
        }
        ++inFlight;
    };

    for (int k = 0; k < kSlots && next < total && error.ok(); ++k) startChunk(k);
    while (inFlight > 0) {
        io_event events[2 * kSlots * kMaxRanges];
        const long got = aio.wait(events, static_cast<long>(std::size(events)));
        if (got < 0) {
            // Nothing more can be learnt of the transfers: ending the
            // context waits for them, before the buffers go.
            error = ioFailure("wait", errno);
            context.reset();
            break;
        }
        for (long e = 0; e < got; ++e) {
            --inFlight;
            const int k = static_cast<int>(events[e].data / 2);
            Slot& s = slots[static_cast<std::size_t>(k)];
            const bool wrote = events[e].data % 2 == 1;
            const auto* request = reinterpret_cast<const iocb*>(events[e].obj);
            const std::int64_t done = events[e].res;
            if (done < 0) {
                if (error.ok()) error = ioFailure(wrote ? "write" : "read", -done);
                continue;
            }
            if (!wrote) {
                // A read may end early at the end of the file, never before its piece does.
                const std::size_t i = static_cast<std::size_t>(request - s.reads.data());
                const Slot::Piece& p = s.pieces[i < s.count ? i : 0];
                if (done < p.source + p.size - p.readFrom && error.ok())
                    error = Status::failure("read: the picture store ended early");
                if (--s.readsLeft == 0 && error.ok()) writeChunk(k);
            } else {
                if (done < s.size && error.ok()) error = Status::failure("write: short");
                if (next < total && error.ok()) startChunk(k);
            }
        }
    }
    if (!error.ok()) return DirectCopy::Failed;
    if (::ftruncate(out, static_cast<off_t>(total)) != 0) {
        error = ioFailure("truncate", errno);
        return DirectCopy::Failed;
    }
    return DirectCopy::Done;
}

}  // namespace document
