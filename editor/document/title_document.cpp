#include "editor/document/title_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "common/picture_stream.h"
#include "editor/document/document_names.h"
#include "editor/document/listing_rtf.h"
#include "editor/document/picture_store.h"
#include "platform/ui/dialogs.h"

namespace document {

namespace fs = std::filesystem;
using platform::Status;
using platform::files::HeldFile;
using platform::files::Sharing;

// What an edit changed, so that it can be put back: the records it
// overwrote (first old value of each), the old lengths of the index and the
// store, and the listing before the edit.
struct TitleDocument::Journal {
    std::vector<std::pair<std::int32_t, TitleIndexRecord>> records;
    std::int32_t indexRecords = 0;
    std::int64_t storeLength = 0;
    TitleListing listing;
    bool listingWritten = false;
};

namespace {

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

void flush(const HeldFile& file) {
    if (file.isOpen()) ::fdatasync(file.fd());
}

bool readWhole(const fs::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::int64_t length = fileLength(fd);
    bool ok = length >= 0 && length <= (std::int64_t{1} << 30);
    if (ok) {
        out.resize(static_cast<std::size_t>(length));
        ok = length == 0 || readAt(fd, 0, out.data(), out.size());
    }
    ::close(fd);
    return ok;
}

}  // namespace

void TitleDocument::warn(const std::string& text) const {
    platform::ui::dialogs().warning("", text);
}

std::vector<TitleRow> TitleDocument::titles() const {
    std::vector<TitleRow> rows;
    for (const IndexEntry& entry : entries())
        rows.push_back({entry.record.number, entry.record.startFrame, entry.record.totalFrames});
    return rows;
}

void TitleDocument::setNamed(const fs::path& base) {
    base_ = base;
    named_ = true;
    filesOpen_ = false;
}

void TitleDocument::forget() {
    closeFiles();
    named_ = false;
    filesOpen_ = false;
    listing_.clear();
}

void TitleDocument::closeFiles() {
    listingFile_.close();
    indexFile_.close();
    picture_.close();
    index_ = TitleIndex();
    filesOpen_ = false;
}

// ---- files ------------------------------------------------------------------

bool TitleDocument::CreateFile() {
    filesOpen_ = false;
    if (!named_) {
        warn("没有建立字幕文件");
        return false;
    }
    // Each file is made new: an existing file of that name (in any case) is
    // never emptied, it refuses the creation.
    const struct {
        std::string_view extension;
        HeldFile* file;
        fs::path* path;
        const char* message;
    } files[] = {
        {kListingExtension, &listingFile_, &listingPath_, "建立字幕文件出错1"},
        {kIndexExtension, &indexFile_, &indexPath_, "建立字幕文件出错2"},
        {kPictureExtension, &picture_, &picturePath_, "建立字幕文件出错3"},
    };
    for (std::size_t i = 0; i < std::size(files); ++i) {
        *files[i].path = canonicalName(base_, files[i].extension);
        const bool exists = findExisting(base_, files[i].extension).has_value();
        if (exists || !files[i].file->create(*files[i].path, Sharing::Exclusive)) {
            for (std::size_t j = 0; j < i; ++j) {
                files[j].file->close();
                removeQuietly(*files[j].path);
            }
            warn(files[i].message);
            return false;
        }
    }
    sharing_ = Sharing::Exclusive;
    index_ = TitleIndex();
    filesOpen_ = true;
    return true;
}

bool TitleDocument::OpenCaptionFile() {
    listing_.clear();
    listingPath_ = existingOrCanonical(base_, kListingExtension);
    indexPath_ = existingOrCanonical(base_, kIndexExtension);
    picturePath_ = existingOrCanonical(base_, kPictureExtension);
    std::string listingBytes;
    const bool listingRead = readWhole(listingPath_, listingBytes);

    auto fail = [this](const char* message) {
        closeFiles();
        listing_.clear();
        warn(message);
        return false;
    };
    if (!listingRead || !listingFile_.open(listingPath_, Sharing::Shared))
        return fail("打开字幕文件出错1");
    if (!indexFile_.open(indexPath_, Sharing::Shared) || !index_.load(indexFile_.fd()))
        return fail("打开字幕文件出错2");
    if (!picture_.open(picturePath_, Sharing::Shared)) return fail("打开字幕文件出错3");
    listing_ = TitleListing(readListingFile(listingBytes));
    sharing_ = Sharing::Shared;
    filesOpen_ = true;
    return true;
}

void TitleDocument::CheckAndSaveFile() {
    // Only a document without a single title is discarded: an empty listing
    // or store beside a live index (after a failed write) is never a reason
    // to delete the titles.
    const bool empty = index_.titleCount() == 0;
    const bool wereOpen = filesOpen_;
    closeFiles();
    if (wereOpen && empty) {
        removeQuietly(indexPath_);
        removeQuietly(listingPath_);
        removeQuietly(picturePath_);
    }
}

platform::Status TitleDocument::writeListing(const TitleListing& listing) {
    const std::string rtf = writeListingRtf(listing.lines());
    const fs::path temporary = canonicalName(base_, kListingTemporary);
    int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure("cannot create " + temporary.string());
    Status written = ops_.writeAt(fd, 0, rtf.data(), rtf.size());
    ::close(fd);
    std::string bytes;
    if (written && !readWhole(temporary, bytes))
        written = Status::failure("cannot read " + temporary.string());
    removeQuietly(temporary);
    if (!written) return written;
    if (Status over = ops_.writeAt(listingFile_.fd(), 0, bytes.data(), bytes.size()); !over)
        return over;
    if (::ftruncate(listingFile_.fd(), static_cast<off_t>(bytes.size())) != 0)
        return Status::failure("cannot cut the listing");
    return Status::success();
}

platform::Status TitleDocument::writeRecord(Journal& journal, std::int32_t offset,
                                            const TitleIndexRecord& record) {
    const std::size_t i = static_cast<std::size_t>(offset / kIndexRecordSize);
    if (i < index_.records().size()) {
        bool seen = false;
        for (const auto& change : journal.records) seen = seen || change.first == offset;
        if (!seen) journal.records.emplace_back(offset, index_.records()[i]);
    }
    return index_.write(ops_, indexFile_.fd(), offset, record);
}

void TitleDocument::undo(Journal& journal) {
    for (auto it = journal.records.rbegin(); it != journal.records.rend(); ++it)
        index_.write(ops_, indexFile_.fd(), it->first, it->second);
    if (::ftruncate(indexFile_.fd(), journal.indexRecords * off_t{kIndexRecordSize}) == 0)
        index_.truncate(journal.indexRecords);
    if (::ftruncate(picture_.fd(), static_cast<off_t>(journal.storeLength)) != 0) {
        // The bytes beyond the old end belong to no record; they only waste space.
    }
    listing_ = journal.listing;
    if (journal.listingWritten) writeListing(listing_);
    flush(indexFile_);
    flush(listingFile_);
}

// ---- titles -----------------------------------------------------------------

bool TitleDocument::CheckErrorCaption(std::int32_t start, std::int32_t total) const {
    const std::int64_t last = lastFrameOf(start, total);
    for (const IndexEntry& entry : entries()) {
        const TitleIndexRecord& title = entry.record;
        if (start <= lastFrameOf(title.startFrame, title.totalFrames) && title.startFrame <= last)
            return true;
    }
    return false;
}

bool TitleDocument::SaveCaptionFile(const common::PicPluginInfo& info,
                                    const common::PicCaptionResult& result) {
    if (common::isLogo(result)) return storeLogo(result);
    return storeTitle(info, result);
}

bool TitleDocument::storeLogo(const common::PicCaptionResult& result) {
    const std::optional<fs::path> old = findExisting(base_, kLogoExtension);
    const fs::path logo = canonicalName(base_, kLogoExtension);
    if (!moveFile(ops_, common::picturePathOf(result), logo)) {
        warn("建立Logo文件出错");
        return false;
    }
    // An old logo spelled in another case would shadow the new one.
    if (old && old->filename() != logo.filename()) removeQuietly(*old);
    return true;
}

bool TitleDocument::storeTitle(const common::PicPluginInfo& info,
                               const common::PicCaptionResult& result) {
    if (!filesOpen_) {
        warn("没有建立字幕文件");
        return false;
    }
    const std::int32_t start = result.startFrame, total = result.totalFrames;
    if (start < 0 || total < 0) {
        warn("字幕存盘出错！");
        return false;
    }
    // The stream is checked before a byte of it goes into the store.
    const fs::path streamPath = common::picturePathOf(result);
    const int streamFd = ::open(streamPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{streamFd};
    common::FileStreamBytes stream;
    std::vector<common::PicFrameRecord> frames;
    struct stat streamInfo {};
    if (streamFd < 0 || ::fstat(streamFd, &streamInfo) != 0 || !S_ISREG(streamInfo.st_mode) ||
        !stream.openWindow(streamFd, 0, streamInfo.st_size) || stream.sizeBytes() == 0 ||
        !common::PictureStreamReader(stream).readRecords(frames)) {
        warn("字幕存盘出错！");
        return false;
    }
    const std::int64_t storeLength = fileLength(picture_.fd());
    if (storeLength < 0 || storeLength + stream.sizeBytes() > kMaxStoreBytes) {
        warn("字幕文件已满，不能再加入字幕！");
        return false;
    }

    Journal journal;
    journal.indexRecords = index_.recordCount();
    journal.storeLength = storeLength;
    journal.listing = listing_;

    // Where the new title goes: before the first title that starts after its
    // end, else last.
    const std::vector<IndexEntry> chain = index_.chain();
    const std::int64_t last = lastFrameOf(start, total);
    std::size_t follower = chain.size();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].record.startFrame > last) {
            follower = i;
            break;
        }
    }
    const std::int32_t count = static_cast<std::int32_t>(chain.size()) + 1;
    const std::int32_t number = follower < chain.size() ? chain[follower].record.number : count;
    const std::int32_t newOffset = index_.endOffset();
    TitleIndexRecord staging{number,
                             start,
                             total,
                             static_cast<std::int32_t>(storeLength),
                             static_cast<std::int32_t>(stream.sizeBytes()),
                             follower < chain.size() ? chain[follower].offset : kNoNext};

    TitleListing listing = listing_;
    const auto block = TitleListing::blockLines(
        number, common::pluginTitle(info), common::captionText(result),
        static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(total));
    const auto followerBlock = listing.SearchSub(number);
    if (number == count || !followerBlock) {
        listing.append(block);
    } else {
        listing.insertBefore(followerBlock->first, block);
    }
    listing.ChangSubNumber(count);

    // Appended first: the block, then the record, which no chain reaches yet.
    Status status = ops_.copyRange(streamFd, 0, picture_.fd(), storeLength, stream.sizeBytes());
    if (status) status = writeRecord(journal, newOffset, staging);
    // Then linked in: the predecessor points at it, the followers move up.
    if (status && follower > 0) {
        TitleIndexRecord predecessor = chain[follower - 1].record;
        predecessor.next = newOffset;
        status = writeRecord(journal, chain[follower - 1].offset, predecessor);
    }
    for (std::size_t i = follower; status && i < chain.size(); ++i) {
        TitleIndexRecord moved = chain[i].record;
        moved.number += 1;
        status = writeRecord(journal, chain[i].offset, moved);
    }
    if (status) {
        journal.listingWritten = true;
        status = writeListing(listing);
    }
    if (!status) {
        undo(journal);
        warn("字幕存盘出错！");
        return false;
    }
    listing_ = std::move(listing);
    flush(picture_);
    flush(indexFile_);
    flush(listingFile_);
    removeQuietly(streamPath);
    return true;
}

TitleDocument::Edit TitleDocument::deleteTitle(std::int32_t n) {
    const std::vector<IndexEntry> chain = entries();
    if (n < 1 || n > static_cast<std::int32_t>(chain.size())) return Edit::Refused;
    const IndexEntry deleted = chain[static_cast<std::size_t>(n - 1)];
    const std::int64_t blockOffset = deleted.record.pictureOffset;
    const std::int64_t blockSize = deleted.record.pictureSize;
    const std::int64_t storeLength = fileLength(picture_.fd());
    if (blockOffset < 0 || blockSize < 0 || blockOffset + blockSize > storeLength) {
        warn("删除该条字幕磁盘出错，字幕文件已经被毁！");
        return Edit::Refused;
    }

    Journal journal;
    journal.indexRecords = index_.recordCount();
    journal.storeLength = storeLength;
    journal.listing = listing_;
    auto failed = [this, &journal](const fs::path& temporary, const char* message) {
        undo(journal);
        removeQuietly(temporary);
        forget();
        warn(message);
        return Edit::Failed;
    };

    // The new store is built beside the old one, which stays until the new
    // one replaces it in one rename.
    const fs::path temporary = canonicalName(base_, kStoreTemporary);
    removeQuietly(temporary);
    HeldFile rebuilt;
    Status status = rebuilt.create(temporary, sharing_);
    if (status) status = copyWithout(ops_, picture_.fd(), rebuilt.fd(), blockOffset, blockSize);
    if (status && ::fdatasync(rebuilt.fd()) != 0) status = Status::failure("cannot flush");
    if (!status) {
        rebuilt.close();
        removeQuietly(temporary);
        forget();
        warn("删除该条字幕磁盘出错，字幕文件已经被毁！");
        return Edit::Failed;
    }

    // The index: unlink and renumber, then lower the offsets of the blocks
    // that lay after the deleted one (deleted records included).
    TitleIndexRecord gone = deleted.record;
    gone.number = kDeletedNumber;
    status = writeRecord(journal, deleted.offset, gone);
    if (status && n > 1) {
        TitleIndexRecord predecessor = chain[static_cast<std::size_t>(n - 2)].record;
        predecessor.next = deleted.record.next;
        status = writeRecord(journal, chain[static_cast<std::size_t>(n - 2)].offset, predecessor);
    }
    for (std::size_t i = static_cast<std::size_t>(n); status && i < chain.size(); ++i) {
        TitleIndexRecord moved = chain[i].record;
        moved.number -= 1;
        status = writeRecord(journal, chain[i].offset, moved);
    }
    for (std::int32_t i = 0; status && i < index_.recordCount(); ++i) {
        TitleIndexRecord record = index_.records()[static_cast<std::size_t>(i)];
        if (record.pictureOffset <= blockOffset) continue;
        record.pictureOffset -= static_cast<std::int32_t>(blockSize);
        status = writeRecord(journal, i * kIndexRecordSize, record);
    }
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) listing.removeLines(*range);
    listing.ChangSubNumber(static_cast<std::int32_t>(chain.size()) - 1);
    if (status) {
        journal.listingWritten = true;
        status = writeListing(listing);
    }
    if (!status) return failed(temporary, "删除该条字幕磁盘出错，字幕文件已经被毁！");
    if (!ops_.rename(temporary, picturePath_)) return failed(temporary, "打开字幕文件出错3");
    picture_ = std::move(rebuilt);
    listing_ = std::move(listing);
    flush(indexFile_);
    flush(listingFile_);
    return Edit::Done;
}

TitleDocument::Edit TitleDocument::moveTitle(std::int32_t n, std::int32_t start) {
    const std::vector<IndexEntry> chain = entries();
    if (n < 1 || n > static_cast<std::int32_t>(chain.size()) || start < 0) return Edit::Refused;
    const IndexEntry moved = chain[static_cast<std::size_t>(n - 1)];
    Journal journal;
    journal.indexRecords = index_.recordCount();
    journal.storeLength = fileLength(picture_.fd());
    journal.listing = listing_;

    TitleIndexRecord record = moved.record;
    record.startFrame = start;
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) {
        if (auto line = listing.SearchStartFrame(range->first); line && *line <= range->last)
            listing.replaceLine(*line, "   StartFrame = " + std::to_string(start));
    }
    Status status = writeRecord(journal, moved.offset, record);
    if (status) {
        journal.listingWritten = true;
        status = writeListing(listing);
    }
    if (!status) {
        undo(journal);
        warn("更改字幕开始帧出错！");
        return Edit::Failed;
    }
    listing_ = std::move(listing);
    flush(indexFile_);
    flush(listingFile_);
    return Edit::Done;
}

}  // namespace document
