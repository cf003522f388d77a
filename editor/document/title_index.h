#pragma once

// The index of a title document: its records, held in memory as read from
// base.QVT, and the chain of live titles through them.  Files are small (24
// bytes a title), so the whole file is read at open, and an edit writes the
// whole new file beside the old one and renames it over (TitleDocument).
//
// The chain starts at the first record numbered 1 (read from offset 0) and
// follows the next offsets.  The file comes from disk, so the walk trusts
// nothing: it stops at -1, at an offset that is not a record of the file, at
// a record it has visited, and at a record whose number is not its place in
// the chain.  The titles are the records walked so far; a document whose
// head is missing has none.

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
    // The records of a file's bytes; a trailing part of a record is ignored.
    static TitleIndex parse(std::span<const std::uint8_t> bytes);
    TitleIndex() = default;
    explicit TitleIndex(std::vector<TitleIndexRecord> records) : records_(std::move(records)) {}

    // Reads the whole file; false when it cannot be read or is too large.
    platform::Status load(int fd);

    // The live titles in chain order, numbered 1, 2, ...
    std::vector<IndexEntry> chain() const;
    std::int32_t titleCount() const { return static_cast<std::int32_t>(chain().size()); }

    // The first record with number `n`, read from offset 0 (deleted records
    // never match).  Nothing when there is none.
    std::optional<IndexEntry> findNumber(std::int32_t n) const;

    std::int32_t recordCount() const { return static_cast<std::int32_t>(records_.size()); }
    const std::vector<TitleIndexRecord>& records() const { return records_; }
    // Offset of the next record appended: the records end there.
    std::int32_t endOffset() const { return recordCount() * kIndexRecordSize; }

    // Where a new title of start .. start + total - 1 goes: before the first
    // title that starts after its end (which gives it its number and becomes
    // its successor), else last.  The titles after it move up a number and
    // its predecessor is linked to `newOffset`, where its record will be
    // appended.  Only the records in memory change.
    struct Placement {
        std::int32_t number = 1;
        std::int32_t successorOffset = kNoNext;
    };
    Placement CheckCaption(std::int32_t start, std::int32_t total, std::int32_t newOffset);

    void append(const TitleIndexRecord& record) { records_.push_back(record); }
    TitleIndexRecord& recordAt(std::int32_t offset) {
        return records_[static_cast<std::size_t>(offset / kIndexRecordSize)];
    }

    // The records as the file holds them.
    std::vector<std::uint8_t> bytes() const;

private:
    std::vector<TitleIndexRecord> records_;
};

}  // namespace document
