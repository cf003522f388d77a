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

namespace {

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Makes the renames in the document's folder durable.
void syncFolder(const fs::path& base) {
    fs::path folder = base.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    if (!recoverInterruptedEdit()) {
        warn("打开字幕文件出错3");
        return false;
    }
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
    if (auto agreed = reconciled(listing_, index_.chain())) {
        // Written when it can be; the next edit writes it anyway.
        Replacement newListing;
        if (prepareListing(*agreed, newListing)) commit(newListing, listingFile_);
        removeQuietly(newListing.temporary);
        listing_ = std::move(*agreed);
    }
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

// ---- writing whole files beside the old ones -----------------------------------

Status TitleDocument::prepare(std::string_view suffix, const fs::path& target, const void* bytes,
                              std::size_t size, Replacement& out) {
    out.temporary = canonicalName(base_, suffix);
    out.target = target;
    removeQuietly(out.temporary);
    Status status = out.file.create(out.temporary, sharing_);
    if (status) status = ops_.writeAt(out.file.fd(), 0, bytes, size);
    if (status && ::fdatasync(out.file.fd()) != 0)
        status = Status::failure("cannot flush " + out.temporary.string());
    return status;
}

Status TitleDocument::prepareIndex(const std::vector<TitleIndexRecord>& records, Replacement& out) {
    return prepare(kIndexTemporary, indexPath_, records.data(),
                   records.size() * sizeof(TitleIndexRecord), out);
}

Status TitleDocument::prepareListing(const TitleListing& listing, Replacement& out) {
    const std::string rtf = writeListingRtf(listing.lines());
    return prepare(kListingTemporary, listingPath_, rtf.data(), rtf.size(), out);
}

Status TitleDocument::commit(Replacement& replacement, HeldFile& handle) {
    if (Status renamed = ops_.rename(replacement.temporary, replacement.target); !renamed)
        return renamed;
    // The open temporary is now the file, with the same hold as before.
    handle = std::move(replacement.file);
    replacement.temporary.clear();
    return Status::success();
}

Status TitleDocument::replaceListingAndIndex(const TitleListing& listing,
                                             const std::vector<TitleIndexRecord>& records) {
    Replacement newIndex, newListing;
    Status status = prepareIndex(records, newIndex);
    if (status) status = prepareListing(listing, newListing);
    if (status) status = commit(newListing, listingFile_);
    if (status) {
        status = commit(newIndex, indexFile_);
        if (!status) restoreListing(listing_);
    }
    removeQuietly(newIndex.temporary);
    removeQuietly(newListing.temporary);
    return status;
}

void TitleDocument::restoreListing(const TitleListing& listing) {
    Replacement oldListing;
    if (prepareListing(listing, oldListing)) commit(oldListing, listingFile_);
    removeQuietly(oldListing.temporary);
}

bool TitleDocument::recoverInterruptedEdit() {
    // Only while nobody else has the document open: another editor's edit in
    // progress looks the same.
    {
        HeldFile probe;
        if (!probe.open(indexPath_, Sharing::Exclusive)) return true;
    }
    const fs::path index = canonicalName(base_, kIndexTemporary);
    const fs::path store = canonicalName(base_, kStoreTemporary);
    std::error_code error;
    if (fs::exists(index, error)) {
        // The edit was not made: what it wrote goes, the store first (a
        // store without the index would mean the opposite).
        removeQuietly(store);
        removeQuietly(index);
    } else if (fs::exists(store, error)) {
        // A made delete whose store was not yet renamed into place.
        if (!ops_.rename(store, picturePath_)) return false;
        syncFolder(base_);
    }
    removeQuietly(canonicalName(base_, kListingTemporary));
    return true;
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

    const std::int32_t count = index_.titleCount() + 1;
    const std::int32_t newOffset = index_.endOffset();
    TitleIndex updated = index_;
    const TitleIndex::Placement placement = updated.CheckCaption(start, total, newOffset);
    const std::int32_t number = placement.number;
    updated.append({number, start, total, static_cast<std::int32_t>(storeLength),
                    static_cast<std::int32_t>(stream.sizeBytes()), placement.successorOffset});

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

    // The block goes at the end of the store, where no record points yet.
    Status status = ops_.copyRange(streamFd, 0, picture_.fd(), storeLength, stream.sizeBytes());
    if (status && ::fdatasync(picture_.fd()) != 0) status = Status::failure("cannot flush");
    if (status) status = replaceListingAndIndex(listing, updated.records());
    if (!status) {
        if (::ftruncate(picture_.fd(), static_cast<off_t>(storeLength)) != 0) {
            // The bytes beyond the old end belong to no record; they only waste space.
        }
        warn("字幕存盘出错！");
        return false;
    }
    index_ = std::move(updated);
    listing_ = std::move(listing);
    removeQuietly(streamPath);
    syncFolder(base_);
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

    // The record stays with number 0; its predecessor takes its next, its
    // followers move down a number, and every block after it (of deleted
    // records too) moves down by its size.
    std::vector<TitleIndexRecord> records = index_.records();
    auto at = [&records](std::int32_t offset) -> TitleIndexRecord& {
        return records[static_cast<std::size_t>(offset / kIndexRecordSize)];
    };
    at(deleted.offset).number = kDeletedNumber;
    if (n > 1) at(chain[static_cast<std::size_t>(n - 2)].offset).next = deleted.record.next;
    for (std::size_t i = static_cast<std::size_t>(n); i < chain.size(); ++i)
        at(chain[i].offset).number -= 1;
    for (TitleIndexRecord& record : records)
        if (record.pictureOffset > blockOffset)
            record.pictureOffset -= static_cast<std::int32_t>(blockSize);
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) listing.removeLines(*range);
    listing.ChangSubNumber(static_cast<std::int32_t>(chain.size()) - 1);

    // The new index first: while it exists beside the old one, the edit is
    // not made.  Then the new store, built in one sequential copy.
    Replacement newIndex, newListing, newStore;
    Status status = prepareIndex(records, newIndex);
    if (status) {
        newStore.temporary = canonicalName(base_, kStoreTemporary);
        newStore.target = picturePath_;
        removeQuietly(newStore.temporary);
        status = newStore.file.create(newStore.temporary, sharing_);
    }
    if (status)
        status = copyWithout(ops_, picture_.fd(), newStore.file.fd(), blockOffset, blockSize);
    if (status && ::fdatasync(newStore.file.fd()) != 0) status = Status::failure("cannot flush");
    if (status) status = prepareListing(listing, newListing);
    if (status) status = commit(newIndex, indexFile_);
    if (!status) {
        // Not made.  The store goes first: a rebuilt store without its index
        // means a made delete.
        removeQuietly(newStore.temporary);
        removeQuietly(newIndex.temporary);
        removeQuietly(newListing.temporary);
        forget();
        warn("删除该条字幕磁盘出错，字幕文件已经被毁！");
        return Edit::Failed;
    }
    // Made: the listing and the store follow.  What fails of them is
    // finished when the document is opened next; the old store stays until
    // the new one replaces it.
    index_ = TitleIndex(std::move(records));
    listing_ = std::move(listing);
    // A listing that could not be renamed is written again by the next edit,
    // or put right from the index at the next open.
    commit(newListing, listingFile_);
    removeQuietly(newListing.temporary);
    if (!commit(newStore, picture_)) {
        forget();
        warn("打开字幕文件出错3");
        return Edit::Failed;
    }
    syncFolder(base_);
    return Edit::Done;
}

TitleDocument::Edit TitleDocument::moveTitle(std::int32_t n, std::int32_t start) {
    const std::vector<IndexEntry> chain = entries();
    if (n < 1 || n > static_cast<std::int32_t>(chain.size()) || start < 0) return Edit::Refused;
    const IndexEntry moved = chain[static_cast<std::size_t>(n - 1)];
    std::vector<TitleIndexRecord> records = index_.records();
    records[static_cast<std::size_t>(moved.offset / kIndexRecordSize)].startFrame = start;
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) {
        if (auto line = listing.SearchStartFrame(range->first); line && *line <= range->last)
            listing.replaceLine(*line, "   StartFrame = " + std::to_string(start));
    }
    const Status status = replaceListingAndIndex(listing, records);
    if (!status) {
        warn("更改字幕开始帧出错！");
        return Edit::Failed;
    }
    index_ = TitleIndex(std::move(records));
    listing_ = std::move(listing);
    syncFolder(base_);
    return Edit::Done;
}

}  // namespace document
