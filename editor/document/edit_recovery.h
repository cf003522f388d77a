#pragma once

// What an interrupted edit leaves beside a title document, and how the next
// open finishes or discards it (the order of an edit's steps is described
// in title_document.h).
//
// A delete writes, before its index is renamed into place, a note naming
// the exact length of the rebuilt store and the length and hash of the
// index it belongs to.  The rebuilt store replaces the old one at open only
// when that note is there, its index is the document's index, and the
// store has that length: the one state this program can prove is its own
// made delete.  Anything else found is left as it is.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "editor/document/file_ops.h"

namespace document {

#pragma pack(push, 1)
struct RebuildNote {
    char magic[8];            // "VLMNSTOR"
    std::int64_t storeBytes;  // exact length of the rebuilt store
    std::int64_t indexBytes;  // length of the index it belongs to
    std::uint64_t indexHash;  // FNV-1a of that index's bytes
};
#pragma pack(pop)
static_assert(sizeof(RebuildNote) == 32);
static_assert(offsetof(RebuildNote, storeBytes) == 8);
static_assert(offsetof(RebuildNote, indexBytes) == 16);
static_assert(offsetof(RebuildNote, indexHash) == 24);

RebuildNote makeRebuildNote(std::int64_t storeBytes, std::span<const std::uint8_t> index);
// The note of a file's bytes, when they are one.
std::optional<RebuildNote> parseRebuildNote(std::span<const std::uint8_t> bytes);
// True when `note` belongs to the index `index`.
bool noteMatchesIndex(const RebuildNote& note, std::span<const std::uint8_t> index);

enum class Recovery {
    Clean,   // nothing was left, or what was left is finished or discarded
    Locked,  // an edit was left, but another holder has the index open
    Failed,  // a made delete could not be finished
};

// Finishes or discards what an interrupted edit left beside the document
// whose index and store are `indexPath` and `picturePath`, holding the index
// exclusively while it does.
Recovery recoverInterruptedEdit(FileOps& ops, const std::filesystem::path& base,
                                const std::filesystem::path& indexPath,
                                const std::filesystem::path& picturePath);

}  // namespace document
