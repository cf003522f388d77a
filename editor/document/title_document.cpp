#include "editor/document/title_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "common/picture_stream.h"
#include "editor/document/document_names.h"
#include "editor/document/edit_recovery.h"
#include "editor/document/listing_rtf.h"
#include "editor/document/picture_store.h"
#include "platform/ui/dialogs.h"

namespace document {

namespace fs = std::filesystem;
using platform::Status;
using platform::files::HeldFile;
using platform::files::Sharing;

namespace {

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

// A plug-in's picture stream, opened and checked before a byte of it is stored.
class CheckedStream {
public:
    explicit CheckedStream(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        std::vector<common::PicFrameRecord> frames;
        ok_ = fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) &&
              bytes_.openWindow(fd_, 0, info.st_size) && bytes_.sizeBytes() > 0 &&
              common::PictureStreamReader(bytes_).readRecords(frames);
    }
    ~CheckedStream() {
        if (fd_ >= 0) ::close(fd_);
    }
    CheckedStream(const CheckedStream&) = delete;
    CheckedStream& operator=(const CheckedStream&) = delete;

    bool ok() const { return ok_; }
    int fd() const { return fd_; }
    std::int64_t sizeBytes() const { return bytes_.sizeBytes(); }

private:
    int fd_;
    common::FileStreamBytes bytes_;
    bool ok_ = false;
};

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
        if (exists || !ops_.create(*files[i].file, *files[i].path, Sharing::Exclusive)) {
            for (std::size_t j = 0; j < i; ++j) {
                files[j].file->close();
                ops_.remove(*files[j].path);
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
    switch (recoverInterruptedEdit(ops_, base_, indexPath_, picturePath_)) {
        case Recovery::Clean:
            break;
        case Recovery::Locked:
            warn("字幕文件正被其它程序使用，不能打开！");
            return false;
        case Recovery::Failed:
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
    // Matched to the index in memory only; the next edit writes it.
    if (auto agreed = reconciled(listing_, index_.chain())) listing_ = std::move(*agreed);
    return true;
}

void TitleDocument::CheckAndSaveFile() {
    // Empty by the files' rule (one of them empty), and only when not a
    // single title can be read: an empty listing or store beside a live
    // index (after a failed write elsewhere) is never a reason to delete the
    // titles.  A store that still holds bytes no title accounts for is
    // deleted only when the user agrees.
    const bool wereOpen = filesOpen_;
    const std::int64_t storeLength = fileLength(picture_.fd());
    const bool oneEmpty =
        fileLength(listingFile_.fd()) == 0 || fileLength(indexFile_.fd()) == 0 || storeLength == 0;
    const bool noTitle = index_.titleCount() == 0;
    closeFiles();
    if (!wereOpen || !oneEmpty || !noTitle) return;
    if (storeLength != 0 &&
        !platform::ui::dialogs().question(
            "", "字幕文件中没有字幕，但图片文件中还有数据，要删除该字幕文件吗？"))
        return;
    ops_.remove(indexPath_);
    ops_.remove(listingPath_);
    ops_.remove(picturePath_);
}

// ---- writing whole files beside the old ones -----------------------------------

Status TitleDocument::prepare(std::string_view suffix, const fs::path& target, const void* bytes,
                              std::size_t size, Replacement& out) {
    out.temporary = canonicalName(base_, suffix);
    out.target = target;
    ops_.remove(out.temporary);
    Status status = ops_.create(out.file, out.temporary, sharing_);
    if (status) status = ops_.writeAt(out.file.fd(), 0, bytes, size);
    if (status) status = ops_.flush(out.file.fd());
    return status;
}

Status TitleDocument::prepareIndex(const TitleIndex& index, Replacement& out) {
    return prepare(kIndexTemporary, indexPath_, index.bytes().data(), index.bytes().size(), out);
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

Status TitleDocument::replaceListingAndIndex(const TitleListing& listing, const TitleIndex& index) {
    Replacement newIndex, newListing;
    Status status = prepareIndex(index, newIndex);
    if (status) status = prepareListing(listing, newListing);
    if (status) {
        status = commit(newListing, listingFile_);
        // The new captions are on the disk before the edit that needs them.
        if (status) status = ops_.flushFolder(folderOf(base_));
        if (status) status = commit(newIndex, indexFile_);
        if (!status && newListing.temporary.empty()) restoreListing(listing_);
    }
    ops_.remove(newIndex.temporary);
    ops_.remove(newListing.temporary);
    // The edit is made; a folder that cannot be flushed does not undo it.
    if (status) ops_.flushFolder(folderOf(base_));
    return status;
}

void TitleDocument::restoreListing(const TitleListing& listing) {
    Replacement oldListing;
    if (prepareListing(listing, oldListing)) commit(oldListing, listingFile_);
    ops_.remove(oldListing.temporary);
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
    const fs::path streamPath = common::picturePathOf(result);
    const std::optional<fs::path> old = findExisting(base_, kLogoExtension);
    const fs::path logo = canonicalName(base_, kLogoExtension);
    if (!CheckedStream(streamPath).ok() || !moveFile(ops_, streamPath, logo)) {
        warn("建立Logo文件出错");
        return false;
    }
    // An old logo spelled in another case would shadow the new one.
    if (old && old->filename() != logo.filename()) ops_.remove(*old);
    ops_.flushFolder(folderOf(base_));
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
    const CheckedStream stream(streamPath);
    if (!stream.ok()) {
        warn("字幕存盘出错！");
        return false;
    }
    const std::int64_t storeLength = fileLength(picture_.fd());
    if (storeLength < 0 || storeLength + stream.sizeBytes() > kMaxStoreBytes ||
        index_.endOffset() > kMaxStoreBytes - kIndexRecordSize) {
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
    Status status = ops_.copyRange(stream.fd(), 0, picture_.fd(), storeLength, stream.sizeBytes());
    if (status) status = ops_.flush(picture_.fd());
    if (status) status = replaceListingAndIndex(listing, updated);
    if (!status) {
        // Bytes left beyond the old end belong to no record; they only waste space.
        ops_.truncate(picture_.fd(), storeLength);
        warn("字幕存盘出错！");
        return false;
    }
    index_ = std::move(updated);
    listing_ = std::move(listing);
    std::error_code ignored;
    fs::remove(streamPath, ignored);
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
    TitleIndex index = index_;
    auto change = [&index](std::int32_t offset, auto edit) {
        if (auto record = index.recordAt(offset)) {
            edit(*record);
            index.setRecord(offset, *record);
        }
    };
    change(deleted.offset, [](TitleIndexRecord& r) { r.number = kDeletedNumber; });
    if (n > 1)
        change(chain[static_cast<std::size_t>(n - 2)].offset,
               [&deleted](TitleIndexRecord& r) { r.next = deleted.record.next; });
    for (std::size_t i = static_cast<std::size_t>(n); i < chain.size(); ++i)
        change(chain[i].offset, [](TitleIndexRecord& r) { r.number -= 1; });
    for (std::int32_t offset : index_.recordOffsets(chain))
        change(offset, [&](TitleIndexRecord& r) {
            if (r.pictureOffset > blockOffset)
                r.pictureOffset -= static_cast<std::int32_t>(blockSize);
        });
    // A new head off the record boundaries would not be found by the scan
    // for the head: a copy of it is appended, and the old one deleted.
    if (n == 1 && chain.size() > 1 && chain[1].offset % kIndexRecordSize != 0) {
        if (auto head = index.recordAt(chain[1].offset)) {
            index.append(*head);
            change(chain[1].offset, [](TitleIndexRecord& r) { r.number = kDeletedNumber; });
        }
    }
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) listing.removeLines(*range);
    listing.ChangSubNumber(static_cast<std::int32_t>(chain.size()) - 1);

    // Everything is written beside the document before the index rename:
    // the new index, the rebuilt store (in the kernel, one copy per kept
    // range), the note that ties the two together, the new listing.
    Replacement newIndex, newStore, note, newListing;
    Status status = prepareIndex(index, newIndex);
    if (status) {
        newStore.temporary = canonicalName(base_, kStoreTemporary);
        newStore.target = picturePath_;
        ops_.remove(newStore.temporary);
        status = ops_.create(newStore.file, newStore.temporary, sharing_);
    }
    if (status)
        status = copyWithout(ops_, picture_.fd(), newStore.file.fd(), blockOffset, blockSize);
    if (status) status = ops_.flush(newStore.file.fd());
    if (status) {
        const RebuildNote bytes = makeRebuildNote(storeLength - blockSize, index.bytes());
        status = prepare(kRebuildNote, {}, &bytes, sizeof bytes, note);
        note.file.close();
    }
    if (status) status = prepareListing(listing, newListing);
    // The rebuilt store and its note are on the disk before the edit is made.
    if (status) status = ops_.flushFolder(folderOf(base_));
    if (status) status = commit(newIndex, indexFile_);
    if (!status) {
        // Not made: nothing of it stays, the new index last.
        for (const Replacement* r : {&newStore, &note, &newListing, &newIndex})
            ops_.remove(r->temporary);
        warn("删除该条字幕磁盘出错，字幕文件已经被毁！");
        return Edit::Failed;
    }
    // Made.  The index rename reaches the disk before the store's can.
    index_ = std::move(index);
    listing_ = std::move(listing);
    auto unfinished = [this] {
        // The next open finishes the delete from the note.
        forget();
        warn("打开字幕文件出错3");
        return Edit::Failed;
    };
    if (!ops_.flushFolder(folderOf(base_))) return unfinished();
    // A listing that cannot be renamed is matched to the index at the next
    // open, and written by the next edit.
    commit(newListing, listingFile_);
    ops_.remove(newListing.temporary);
    if (!commit(newStore, picture_)) return unfinished();
    // The note goes only once the store's rename is durable; while it
    // stays, the next open checks the rename was done.
    if (ops_.flushFolder(folderOf(base_))) ops_.remove(note.temporary);
    return Edit::Done;
}

TitleDocument::Edit TitleDocument::moveTitle(std::int32_t n, std::int32_t start) {
    const std::vector<IndexEntry> chain = entries();
    if (n < 1 || n > static_cast<std::int32_t>(chain.size()) || start < 0) return Edit::Refused;
    const IndexEntry moved = chain[static_cast<std::size_t>(n - 1)];
    TitleIndex index = index_;
    TitleIndexRecord record = moved.record;
    record.startFrame = start;
    index.setRecord(moved.offset, record);
    TitleListing listing = listing_;
    if (auto range = listing.SearchSub(n)) {
        if (auto line = listing.SearchStartFrame(range->first); line && *line <= range->last)
            listing.replaceLine(*line, "   StartFrame = " + std::to_string(start));
    }
    const Status status = replaceListingAndIndex(listing, index);
    if (!status) {
        warn("更改字幕开始帧出错！");
        return Edit::Failed;
    }
    index_ = std::move(index);
    listing_ = std::move(listing);
    return Edit::Done;
}

}  // namespace document
