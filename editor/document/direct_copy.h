#pragma once

// Rebuilding a picture store without the page cache.
//
// Deleting a title copies nearly the whole store.  Where the file system
// can share blocks between files, copy_file_range shares them and the copy
// costs next to nothing.  Where it cannot (ext2/3/4), copy_file_range
// copies every page through the page cache, and that copy is nearly all of
// the delete's CPU time.  There the ranges are copied with direct I/O
// instead: the device moves the bytes into aligned buffers and out of them,
// and the CPU only sets the transfers up (and shifts the bytes of a range
// whose source and destination are not equally aligned).  Reads and writes
// of several chunks are kept in flight at once with the kernel's
// asynchronous I/O, so the copy runs at the device's speed without a thread.
//
// The destination is written from offset 0 in aligned chunks, the last one
// padded, and then cut to the ranges' total.  Nothing else of `out` changes.

#include <cstdint>
#include <span>

#include "platform/status.h"

namespace document {

// `size` bytes of a file from `offset`.
struct SourceRange {
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// True when `fd`'s file system cannot share blocks between files and takes
// direct I/O: a large copy should go through copyRangesDirect.
bool prefersDirectCopy(int fd);

enum class DirectCopy {
    Done,
    Unavailable,  // direct I/O cannot be used here; nothing was written
    Failed,       // a read or write failed (`error` says which); `out` is partly written
};

// Copies the `ranges` of `in`, back to back, to the start of `out`, and cuts
// `out` to their total.
DirectCopy copyRangesDirect(int in, int out, std::span<const SourceRange> ranges,
                            platform::Status& error);

}  // namespace document
