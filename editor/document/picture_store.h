#pragma once

// Moving whole pictures between files: the picture store rebuilt without
// one block, and a stream file moved to become a logo.

#include <cstdint>
#include <filesystem>

#include "editor/document/file_ops.h"
#include "platform/status.h"

namespace document {

// Copies all of `in` except `size` bytes at `offset` to the start of `out`:
// the bytes before the block, then those after it, in one copy of the two
// ranges (FileOps::copyRanges).
platform::Status copyWithout(FileOps& ops, int in, int out, std::int64_t offset, std::int64_t size);

// Moves `from` to `to`, replacing `to`.  Within one file system that is one
// rename; across file systems the file is copied beside `to`, flushed,
// renamed over it, and only then is `from` removed.
platform::Status moveFile(FileOps& ops, const std::filesystem::path& from,
                          const std::filesystem::path& to);

}  // namespace document
