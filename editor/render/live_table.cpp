/*
 * Loads a document's logo and frame records into one flat table and serves drawing from it. load()
 * empties the table, takes the logo, opens a descriptor of its own on the picture store and
 * appends title after title. Records are read through a window on their title's stream and then
 * rebased to offsets in the whole store. Loading also grows the working pictures to the largest
 * block met, so ensure() can later read pixels into memory that is already there.
 */
#include "editor/render/live_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "editor/document/document_names.h"
#include "platform/ui/dialogs.h"

namespace render {

using common::PicFrameRecord;
using common::PixelBlock;

namespace {

platform::ui::Dialogs& ui() { return platform::ui::dialogs(); }

// The records of a title lie at its start in every stream the plug-ins
// write, so they are read in one go and served from memory; anything else
// is read where it lies.
class CachedTitleBytes final : public common::StreamBytes {
public:
    CachedTitleBytes(const common::FileStreamBytes& window, const std::uint8_t* cache,
                     std::size_t cached)
        : window_(window), cache_(cache), cached_(cached) {}
    std::int64_t sizeBytes() const override { return window_.sizeBytes(); }
    bool read(std::int64_t offset, void* out, std::size_t count) const override {
        // The sign is tested before the cast, which would turn a negative offset into a huge one.
        // A read that crosses the end of the cache goes to the window whole; it is not split.
        if (offset >= 0 && static_cast<std::uint64_t>(offset) + count <= cached_) {
            std::memcpy(out, cache_ + offset, count);
            return true;
        }
        return window_.read(offset, out, count);
    }

private:
    const common::FileStreamBytes& window_;
    const std::uint8_t* cache_;
    std::size_t cached_;
};

// Offsets of records read from a title's stream become offsets in the store.
// Fields a type does not use may hold anything, so the sum wraps.
std::int32_t rebased(std::int32_t offset, std::int64_t base) {
    // Unsigned arithmetic makes the wrap well defined, which signed overflow is not. With base
    // 4096, offset 704 becomes 4800.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) +
                                     static_cast<std::uint32_t>(base));
}

PicFrameRecord rebase(PicFrameRecord r, std::int64_t base) {
    r.maskOffset = rebased(r.maskOffset, base);
    r.shadowMaskOffset = rebased(r.shadowMaskOffset, base);
    r.imageOffset = rebased(r.imageOffset, base);
    r.secondOffset = rebased(r.secondOffset, base);
    // The end mark is no offset: adding base 4096 to its -1 would give 4095 and lose the end of
    // the chain.
    if (r.next != common::kLastRecord) r.next = rebased(r.next, base);
    return r;
}

bool sameBlock(const PixelBlock& a, const PixelBlock& b) {
    return a.offset == b.offset && a.width == b.width && a.height == b.height &&
           a.format == b.format;
}

std::size_t bytesOf(const std::optional<PixelBlock>& block) {
    return block ? static_cast<std::size_t>(block->sizeBytes()) : 0;
}

// A descriptor of its own for the same file: reading through it never
// depends on the document keeping its descriptor open.
int reopen(int fd) {
    if (fd < 0) return -1;
    // Opening through /proc gives a read-only description with its own file position. The
    // duplicate used as fallback shares its position with the document's descriptor, but pread()
    // in ensure() neither uses nor moves it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int own = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (own < 0) own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return own;
}

}  // namespace

platform::gdi::ImageView WorkingPicture::view(const PixelBlock& block) {
    const int bpp = platform::gdi::bytesPerPixel(block.format);
    // Rows lie without padding: 101 pixels of 3 bytes make a stride of 303, not 304. The view
    // borrows the bytes, so it must not outlive a resize of them.
    return {bytes.data(), block.width, block.height, static_cast<std::ptrdiff_t>(block.width) * bpp,
            block.format};
}

LiveTable::LiveTable() : entries_(kTableEntries) {}

LiveTable::~LiveTable() { clear(); }

void LiveTable::clear() {
    loaded_ = 0;
    titles_.clear();
    ascending_ = true;
    logo_.reset();
    if (storeFd_ >= 0) ::close(storeFd_);
    storeFd_ = -1;
    // The buffers stay, but the next store may have a block of the same offset, size and format,
    // and ensure() would then take the old pixels for it.
    for (WorkingPicture* picture : {&image, &mask, &shadowMask, &second}) picture->intact = false;
}

bool LiveTable::load(const document::TitleDocument& document) {
    clear();
    bool ok = false;
    try {
        ok = loadAll(document);
    } catch (const std::bad_alloc&) {
        ui().warning("", "为了不浪费内存本程序预留空间不足，请同作者联系！");
    }
    // A failure can come after the logo, some titles and the descriptor are in place, so
    // everything is dropped again.
    if (!ok) clear();
    return ok;
}

bool LiveTable::loadAll(const document::TitleDocument& document) {
    if (!loadLogo(document)) return false;
    if (!document.named() || !document.filesOpen() || document.titleCount() == 0) {
        // A logo alone counts as success: the table then has no entries and no store descriptor,
        // and ensure() refuses every block it would have to read.
        if (logo_) {
            ui().information("", "没有字幕内容，只有Logo标志！");
            return true;
        }
        ui().information("", "没有字幕内容，请打开字幕文件！");
        return false;
    }
    const std::vector<document::IndexEntry> chain = document.entries();
    // Summed in 64 bits, with negative counts taken as 0 because loadTitle() refuses them anyway.
    // This check is what lets loadTitle() index the entries without a bound of its own: titles of
    // 30000 and 20000 frames exceed the 49999 places and stop here.
    std::int64_t records = 0;
    for (const document::IndexEntry& title : chain)
        records += std::max<std::int64_t>(title.record.totalFrames, 0);
    if (records > kMostFrameRecords) {
        ui().warning("", "为了不浪费内存本程序预留空间不足，请同作者联系！");
        return false;
    }
    if ((storeFd_ = reopen(document.pictureFd())) < 0) {
        ui().warning("", "打开字幕文件出错3");
        return false;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!loadTitle(chain[i])) {
            ui().warning("",
                         "第" + std::to_string(i + 1) + "条字幕的图片数据已被破坏，不能实时显示！");
            return false;
        }
    }
    return true;
}

bool LiveTable::loadLogo(const document::TitleDocument& document) {
    if (document.basePath().empty()) return true;
    const auto path = document::findExisting(document.basePath(), document::kLogoExtension);
    if (!path) return true;
    common::FileStreamBytes bytes;
    common::LogoPicture logo;
    if (!bytes.open(*path) || !common::PictureStreamReader(bytes).readLogo(logo)) {
        ui().warning("", "打开Logo文件出错");
        return false;
    }
    logo_ = std::move(logo);
    return true;
}

bool LiveTable::loadTitle(const document::IndexEntry& title) {
    const std::int32_t start = title.record.startFrame;
    const std::int32_t total = title.record.totalFrames;
    // The title's last frame must fit 32 bits, so that start + i below cannot overflow. A start of
    // 2147483647 passes with one frame and fails with two.
    if (total <= 0 || std::int64_t{start} + total - 1 > std::numeric_limits<std::int32_t>::max())
        return false;
    common::FileStreamBytes window;
    if (!window.openWindow(storeFd_, title.record.pictureOffset, title.record.pictureSize) ||
        window.sizeBytes() != title.record.pictureSize)
        return false;
    // The buffer is shared by all titles and only grows, so bytes beyond this count may belong to
    // an earlier title. That is why the reader is given the count and not the buffer's size.
    const std::size_t cached = static_cast<std::size_t>(
        std::min<std::int64_t>(window.sizeBytes(), std::int64_t{total} * common::kFrameRecordSize));
    if (recordCache_.size() < cached) recordCache_.resize(cached);
    if (!window.read(0, recordCache_.data(), cached)) return false;
    const CachedTitleBytes bytes(window, recordCache_.data(), cached);
    if (!common::PictureStreamReader(bytes).readRecords(chain_, static_cast<std::size_t>(total)))
        return false;

    const int first = loaded_ + 1;
    for (std::int32_t i = 0; i < total; ++i) {
        const PicFrameRecord& record = chain_[static_cast<std::size_t>(i)];
        TitleFrameEntry& entry = entries_[static_cast<std::size_t>(loaded_ + 1)];
        // Here loaded_ still names the previous entry, which may belong to the title before. If
        // one title covers frames 10 to 19 and the next starts at 15, then 15 <= 19 clears the
        // flag and find() scans instead of searching by halves.
        if (loaded_ > 0 && start + i <= entries_[static_cast<std::size_t>(loaded_)].frame)
            ascending_ = false;
        entry.frame = start + i;
        entry.record = rebase(record, title.record.pictureOffset);
        ++loaded_;
        // Only the sizes of these blocks are used, so the record can be taken as read, before
        // rebasing.
        const common::RecordBlocks blocks = common::blocksOf(record);
        auto grow = [](WorkingPicture& picture, std::size_t size) {
            if (picture.bytes.size() < size) picture.bytes.resize(size);
        };
        grow(image, bytesOf(blocks.image));
        grow(mask, bytesOf(blocks.mask));
        grow(shadowMask, bytesOf(blocks.shadowMask));
        // Second and band images share one buffer, which must hold the larger of them.
        grow(second, std::max(bytesOf(blocks.secondImage), bytesOf(blocks.bandImage)));
    }
    titles_.push_back({first, loaded_, title.record.pictureOffset, title.record.pictureSize});
    return true;
}

// Overlapping titles can give a frame two entries. A hint that matches wins; without one the scan
// returns the lowest index.
int LiveTable::find(std::int32_t frame, int hint) const {
    if (hint >= 1 && hint <= loaded_ && entry(hint).frame == frame) return hint;
    if (ascending_) {
        const int at = firstFrom(frame);
        // firstFrom() may land on a later frame: with entries at 10, 11 and 20, a request for 15
        // finds the 20, which does not match and gives 0.
        return at != 0 && entry(at).frame == frame ? at : 0;
    }
    for (int i = 1; i <= loaded_; ++i)
        if (entry(i).frame == frame) return i;
    return 0;
}

int LiveTable::firstFrom(std::int32_t frame) const {
    // The search needs rising frames, so 0 is also the answer for a table out of order.
    if (loaded_ == 0 || !ascending_) return 0;
    const auto begin = entries_.begin() + 1;
    const auto end = entries_.begin() + 1 + loaded_;
    const auto it = std::lower_bound(
        begin, end, frame, [](const TitleFrameEntry& e, std::int32_t f) { return e.frame < f; });
    return it == end ? 0 : static_cast<int>(it - entries_.begin());
}

// Titles are appended with at least one entry each, so firstEntry rises strictly and this search
// holds even when the frames do not ascend.
const LiveTitle* LiveTable::titleStartingAt(int index) const {
    const auto it =
        std::lower_bound(titles_.begin(), titles_.end(), index,
                         [](const LiveTitle& title, int i) { return title.firstEntry < i; });
    return it != titles_.end() && it->firstEntry == index ? &*it : nullptr;
}

bool LiveTable::ensure(WorkingPicture& picture, const PixelBlock& block) const {
    // Whoever draws into the picture must clear intact, or this shortcut hands out the altered
    // pixels as the store's.
    if (picture.intact && sameBlock(picture.held, block)) return true;
    // Cleared before reading, so a read that breaks off halfway cannot pass for the old block or
    // the new one.
    picture.intact = false;
    const std::int64_t size = block.sizeBytes();
    if (size < 0 || static_cast<std::uint64_t>(size) > picture.bytes.size() || storeFd_ < 0)
        return false;
    auto* out = picture.bytes.data();
    std::int64_t offset = block.offset;
    std::int64_t left = size;
    while (left > 0) {
        // pread() may deliver less than asked, so the loop goes on from where it stopped; 0 means
        // the file ended inside the block.
        const ssize_t n = ::pread(storeFd_, out, static_cast<std::size_t>(left), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += n;
        left -= n;
    }
    picture.held = block;
    picture.intact = true;
    return true;
}

}  // namespace render
