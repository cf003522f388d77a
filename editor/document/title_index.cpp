/*
 * Keeps the index as raw bytes and derives the titles from them on demand by following `next`
 * offsets from the record numbered 1. An insert takes three calls in order: endOffset gives the
 * place of the new record, CheckCaption links and renumbers the neighbours around that place, and
 * append writes the record with the placement returned. Between the last two the chain may point
 * past the end of the bytes, so storeTitle makes the change on a copy.
 */
#include "editor/document/title_index.h"

#include <algorithm>
#include <cstring>

#include "editor/document/file_ops.h"

namespace document {

using platform::Status;

namespace {

// A document of 2^31 bytes of index would be 89 million titles; anything
// larger than this is not an index.
constexpr std::int64_t kMaxIndexBytes = std::int64_t{1} << 30;

}  // namespace

TitleIndex TitleIndex::parse(std::span<const std::uint8_t> bytes) {
    TitleIndex index;
    index.bytes_.assign(bytes.begin(), bytes.end());
    return index;
}

Status TitleIndex::load(int fd) {
    const std::int64_t length = fileLength(fd);
    if (length < 0) return Status::failure("cannot read the index");
    if (length > kMaxIndexBytes) return Status::failure("the index is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (length > 0 && !readAt(fd, 0, bytes.data(), bytes.size()))
        return Status::failure("cannot read the index");
    // Replaced only after a complete read, so a failed load keeps the previous index. An empty
    // file loads as an index without titles.
    bytes_ = std::move(bytes);
    return Status::success();
}

std::int32_t TitleIndex::recordCount() const {
    return static_cast<std::int32_t>(bytes_.size() / kIndexRecordSize);
}

// The offset may lie off the record boundaries, as `next` can hold any value, hence the range test
// and the memcpy rather than a cast pointer.
std::optional<TitleIndexRecord> TitleIndex::recordAt(std::int32_t offset) const {
    if (offset < 0 || static_cast<std::size_t>(offset) + kIndexRecordSize > bytes_.size())
        return std::nullopt;
    TitleIndexRecord record;
    std::memcpy(&record, bytes_.data() + offset, kIndexRecordSize);
    return record;
}

bool TitleIndex::setRecord(std::int32_t offset, const TitleIndexRecord& record) {
    if (offset < 0 || static_cast<std::size_t>(offset) + kIndexRecordSize > bytes_.size())
        return false;
    std::memcpy(bytes_.data() + offset, &record, kIndexRecordSize);
    return true;
}

// Rounds up past a partial last record: with 24-byte records, 50 bytes give 72 and 48 stay 48.
// append fills the gap with zeros.
std::int32_t TitleIndex::endOffset() const {
    const std::size_t size = bytes_.size();
    return static_cast<std::int32_t>((size + kIndexRecordSize - 1) / kIndexRecordSize *
                                     kIndexRecordSize);
}

void TitleIndex::append(const TitleIndexRecord& record) {
    const auto at = static_cast<std::size_t>(endOffset());
    bytes_.resize(at + kIndexRecordSize, 0);
    std::memcpy(bytes_.data() + at, &record, kIndexRecordSize);
}

std::vector<IndexEntry> TitleIndex::chain() const {
    std::vector<IndexEntry> titles;
    const std::optional<IndexEntry> head = findNumber(1);
    if (!head) return titles;
    std::vector<bool> visited(bytes_.size(), false);
    const auto steps = static_cast<std::size_t>(recordCount());
    std::int32_t at = head->offset;
    // Numbers must run 1, 2, 3 along the links. The first bad offset, repeat or wrong number ends
    // the walk, and the titles before it are kept.
    while (titles.size() < steps) {
        const std::optional<TitleIndexRecord> record = recordAt(at);
        if (!record || visited[static_cast<std::size_t>(at)] ||
            record->number != static_cast<std::int64_t>(titles.size()) + 1)
            break;
        visited[static_cast<std::size_t>(at)] = true;
        titles.push_back({at, *record});
        if (record->next == kNoNext) break;
        at = record->next;
    }
    return titles;
}

std::optional<IndexEntry> TitleIndex::findNumber(std::int32_t n) const {
    if (n == kDeletedNumber) return std::nullopt;
    // Looks at record boundaries only, and the first match wins.
    for (std::int32_t i = 0; i < recordCount(); ++i) {
        const std::int32_t offset = i * kIndexRecordSize;
        const TitleIndexRecord record = *recordAt(offset);
        if (record.number == n) return IndexEntry{offset, record};
    }
    return std::nullopt;
}

std::vector<std::int32_t> TitleIndex::recordOffsets(const std::vector<IndexEntry>& chain) const {
    std::vector<std::int32_t> offsets;
    for (const IndexEntry& entry : chain) offsets.push_back(entry.offset);
    for (std::int32_t i = 0; i < recordCount(); ++i) {
        const std::int32_t slot = i * kIndexRecordSize;
        // A slot that partly covers a live record is left out, since editing it would damage that
        // title: a record at 30 excludes slots 24 and 48.
        const bool overlaps = std::any_of(chain.begin(), chain.end(), [slot](const IndexEntry& e) {
            return e.offset != slot && e.offset < slot + kIndexRecordSize &&
                   slot < e.offset + kIndexRecordSize;
        });
        if (!overlaps) offsets.push_back(slot);
    }
    std::sort(offsets.begin(), offsets.end());
    // Live records on a boundary were added twice; deleteTitle must shift each picture offset
    // once.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// With titles starting at 0, 100 and 200, a new one over frames 50 to 69 gets number 2 and the
// second title's offset as successor; the old 2 and 3 become 3 and 4. Overlaps are not detected
// here.
TitleIndex::Placement TitleIndex::CheckCaption(std::int32_t start, std::int32_t total,
                                               std::int32_t newOffset) {
    const std::vector<IndexEntry> titles = chain();
    const std::int64_t last = lastFrameOf(start, total);
    Placement placement{static_cast<std::int32_t>(titles.size()) + 1, kNoNext};
    std::size_t follower = titles.size();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i].record.startFrame > last) {
            follower = i;
            placement = {titles[i].record.number, titles[i].offset};
            break;
        }
    }
    // A new first title has no predecessor to link; its number 1 makes it the head.
    if (follower > 0) {
        TitleIndexRecord predecessor = titles[follower - 1].record;
        predecessor.next = newOffset;
        setRecord(titles[follower - 1].offset, predecessor);
    }
    for (std::size_t i = follower; i < titles.size(); ++i) {
        TitleIndexRecord moved = titles[i].record;
        moved.number += 1;
        setRecord(titles[i].offset, moved);
    }
    return placement;
}

}  // namespace document
