#pragma once

// The timing files (.FRA, .MFR) and the scripts read beside them (KSC) are
// read whole, at once, through a read-only handle and bounded in size.  They
// are written with platform::files::writeFileAtomically, so a failed save
// never loses the old file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace timing {

// The first `maxBytes` bytes of a regular file, opened read-only; nothing
// when it cannot be opened or read, or is not a regular file (a pipe or a
// device would block or never end).
std::optional<std::vector<std::uint8_t>> readFileHead(const std::filesystem::path& path,
                                                      std::size_t maxBytes);

}  // namespace timing
