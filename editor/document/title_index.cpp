#include "editor/document/title_index.h"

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
    const std::size_t count = bytes.size() / kIndexRecordSize;
    index.records_.resize(count);
    if (count > 0) std::memcpy(index.records_.data(), bytes.data(), count * kIndexRecordSize);
    return index;
}

Status TitleIndex::load(int fd) {
    const std::int64_t length = fileLength(fd);
    if (length < 0) return Status::failure("cannot read the index");
    if (length > kMaxIndexBytes) return Status::failure("the index is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (length > 0 && !readAt(fd, 0, bytes.data(), bytes.size()))
        return Status::failure("cannot read the index");
    *this = parse(bytes);
    return Status::success();
}

std::vector<IndexEntry> TitleIndex::chain() const {
    std::vector<IndexEntry> titles;
    std::int64_t at = -1;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].number == 1) {
            at = static_cast<std::int64_t>(i);
            break;
        }
    }
    if (at < 0) return titles;
    std::vector<bool> visited(records_.size(), false);
    while (true) {
        const TitleIndexRecord& record = records_[static_cast<std::size_t>(at)];
        if (visited[static_cast<std::size_t>(at)] ||
            record.number != static_cast<std::int64_t>(titles.size()) + 1)
            break;
        visited[static_cast<std::size_t>(at)] = true;
        titles.push_back({static_cast<std::int32_t>(at * kIndexRecordSize), record});
        if (record.next == kNoNext) break;
        if (record.next < 0 || record.next % kIndexRecordSize != 0 ||
            record.next / kIndexRecordSize >= static_cast<std::int64_t>(records_.size()))
            break;
        at = record.next / kIndexRecordSize;
    }
    return titles;
}

std::optional<IndexEntry> TitleIndex::findNumber(std::int32_t n) const {
    if (n == kDeletedNumber) return std::nullopt;
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].number == n)
            return IndexEntry{static_cast<std::int32_t>(i * kIndexRecordSize), records_[i]};
    return std::nullopt;
}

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
    if (follower > 0) recordAt(titles[follower - 1].offset).next = newOffset;
    for (std::size_t i = follower; i < titles.size(); ++i) recordAt(titles[i].offset).number += 1;
    return placement;
}

std::vector<std::uint8_t> TitleIndex::bytes() const {
    std::vector<std::uint8_t> out(records_.size() * kIndexRecordSize);
    if (!out.empty()) std::memcpy(out.data(), records_.data(), out.size());
    return out;
}

}  // namespace document
