#pragma once

// The index of a title document: the bytes of base.QVT, held in memory as
// read, and the chain of live titles through its records.  Files are small
// (24 bytes a title), so the whole file is read at open, and an edit writes
// the whole new file beside the old one and renames it over (TitleDocument).
//
// Records are appended on the record boundaries 0, 24, 48, ...; the head is
// the first record numbered 1 on those boundaries.  A next offset may point
// anywhere inside the file where a whole record fits, and the chain follows
// it there.  Bytes that belong to no record (a part record at the end, what
// lies between records) are kept as they are and written back unchanged.
//
// The file comes from disk, so the walk trusts nothing: it stops at -1, at
// an offset where no whole record fits, at a record it has visited, at a
// record whose number is not its place in the chain, and after as many
// steps as the file holds records.  The titles are the records walked so
// far; a document whose head is missing has none.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/document/title_index_record.h"
#include "platform/status.h"

namespace document {

// A live title: its record and where the record lies in the file.
struct IndexEntry {
    std::int32_t offset = 0;
    TitleIndexRecord record{};
};

class TitleIndex {
public:
    // The index of a file's bytes, all of them kept.
    static TitleIndex parse(std::span<const std::uint8_t> bytes);
    TitleIndex() = default;

    // Reads the whole file; false when it cannot be read or is too large.
    platform::Status load(int fd);

    // The live titles in chain order, numbered 1, 2, ...
    std::vector<IndexEntry> chain() const;
    std::int32_t titleCount() const { return static_cast<std::int32_t>(chain().size()); }

    // The first record with number `n` on a record boundary, read from
    // offset 0 (deleted records never match).  Nothing when there is none.
    std::optional<IndexEntry> findNumber(std::int32_t n) const;

    // Whole records on the boundaries 0, 24, ...: what the scans from offset 0 read.
    std::int32_t recordCount() const;
    // The record at `offset`, when a whole record fits there.
    std::optional<TitleIndexRecord> recordAt(std::int32_t offset) const;
    // Writes the record at `offset` in place; false when it does not fit.
    bool setRecord(std::int32_t offset, const TitleIndexRecord& record);
    // Offset of the next record appended: the first record boundary at or
    // after the end of the file.
    std::int32_t endOffset() const;
    // Appends at endOffset(); the bytes between the end of the file and it are 0.
    void append(const TitleIndexRecord& record);

    // The offsets of every record an edit may rewrite: the whole records on
    // the boundaries, deleted ones included, and the records of `chain`
    // wherever they lie; a boundary that falls inside a record of `chain`
    // holds no record of its own.  Ascending.
    std::vector<std::int32_t> recordOffsets(const std::vector<IndexEntry>& chain) const;

    // Where a new title of start .. start + total - 1 goes: before the first
    // title that starts after its end (which gives it its number and becomes
    // its successor), else last.  The titles after it move up a number and
    // its predecessor is linked to `newOffset`, where its record will be
    // appended.  Only the bytes in memory change.
    struct Placement {
        std::int32_t number = 1;
        std::int32_t successorOffset = kNoNext;
    };
    Placement CheckCaption(std::int32_t start, std::int32_t total, std::int32_t newOffset);

    // The file's bytes.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace document
