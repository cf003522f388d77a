/*
 * Draws the logo and the live titles onto 24-bit video samples, picking the title record by the
 * sample's time. InitTiTle loads a document into the spare one of two tables and swaps it in; from
 * then on compose finds the record for the frame and drawEntry draws it by its type. Titles need
 * armed_, liveOn_ and a filled table together, while the logo needs only logoLoaded_. lock_ guards
 * this state between the thread that controls the display and the one that composes.
 */
#include "editor/render/live_compositor.h"

#include <fcntl.h>

#include "common/kernels/kernels.h"
#include "editor/media/frame_arithmetic.h"

namespace render {

using common::PicFrameRecord;
using common::PixelBlock;
using platform::gdi::ImageView;
namespace k = common::kernels;

namespace {

void adviseRead(int fd, const LiveTitle& title) {
    // To posix_fadvise a length of 0 means up to the end of the file, so empty blocks are left
    // out. The call is only a hint, so its result is ignored.
    if (fd >= 0 && title.blockSize > 0)
        ::posix_fadvise(fd, title.blockOffset, title.blockSize, POSIX_FADV_WILLNEED);
}

// The picture of a block a record draws: an empty view when it uses none;
// false when the block cannot be read.
bool take(const LiveTable& table, WorkingPicture& picture, const std::optional<PixelBlock>& block,
          ImageView& out) {
    out = {};
    if (!block) return true;
    if (!table.ensure(picture, *block)) return false;
    out = picture.view(*block);
    return true;
}

std::uint8_t shadowOpacity(const PicFrameRecord& r) {
    // A percentage of the record's own alpha, so the shadow fades with the picture: alpha 200 at
    // 50 percent gives 100.
    return static_cast<std::uint8_t>(r.alpha * r.shadowOpacity / 100);
}

// Types A, B and C, and F's drawing after its move, by `kind`.
void drawPlain(char kind, const PicFrameRecord& r, const ImageView& image, const ImageView& mask,
               const ImageView& shadow, const ImageView& frame) {
    const k::Point at{r.x, r.y};
    switch (kind) {
        case 'A':
            k::Blend(image, frame, mask, at, r.alpha);
            break;
        case 'B':
            k::WriteBmp(image, frame, at, r.alpha);
            break;
        case 'C':
            // The shadow goes first so that the picture lies over it.
            k::BlendShadow(r.shadowX, r.shadowY, r.shadowColour, shadowOpacity(r), shadow, frame,
                           at);
            k::Blend(image, frame, mask, at, r.alpha);
            break;
        default:
            break;
    }
}

}  // namespace

LiveCompositor::LiveCompositor()
    : tables_{std::make_unique<LiveTable>(), std::make_unique<LiveTable>()},
      table_(tables_[0].get()) {}

bool LiveCompositor::InitTiTle(const document::TitleDocument& document,
                               std::int64_t frameTime100ns) {
    // Only this thread changes table_, so it is read here without the lock.
    LiveTable* staging = table_ == tables_[0].get() ? tables_[1].get() : tables_[0].get();
    // Loading runs without the lock, so samples go on drawing from the current table meanwhile. If
    // it fails, table_ stays where it is, but the titles are disarmed and the logo is switched off
    // below.
    const bool loaded = staging->load(document);
    if (loaded && !staging->titles().empty())
        adviseRead(staging->storeFd(), staging->titles().front());
    LiveTable* previous = table_;
    {
        // All that compose reads changes in one locked step, so a sample sees either the old set
        // or the new one, never a mix.
        std::lock_guard guard(lock_);
        if (loaded) table_ = staging;
        frameTime100ns_ = frameTime100ns;
        armed_ = loaded;
        logoLoaded_ = loaded && table_->logo() != nullptr;
        drawing_ = false;
        // Entries count from 1, because 0 is what a search returns when it finds none.
        next_ = 1;
        counter_ = 0;
    }
    // No sample draws from the table left behind.
    if (loaded) previous->clear();
    return loaded;
}

// Sets only the switch: titles also need the arming and the table from InitTiTle, which may run
// before or after this.
void LiveCompositor::switchOn() {
    std::lock_guard guard(lock_);
    liveOn_ = true;
    next_ = 1;
    counter_ = 0;
    drawing_ = false;
}

void LiveCompositor::switchOff() {
    std::lock_guard guard(lock_);
    // Disarming as well means that switchOn alone does not bring the titles back; InitTiTle must
    // load them again.
    liveOn_ = armed_ = false;
    next_ = 1;
    counter_ = 0;
    drawing_ = false;
    logoLoaded_ = false;
    // Cleared under the lock, because compose draws from this table while holding it.
    table_->clear();
}

// Stops the titles but keeps the table and the logo, which compose goes on drawing. Only InitTiTle
// arms again.
void LiveCompositor::clearArmed() {
    std::lock_guard guard(lock_);
    armed_ = false;
}

bool LiveCompositor::liveOn() const {
    std::lock_guard guard(lock_);
    return liveOn_;
}
bool LiveCompositor::armed() const {
    std::lock_guard guard(lock_);
    return armed_;
}
bool LiveCompositor::logoLoaded() const {
    std::lock_guard guard(lock_);
    return logoLoaded_;
}
int LiveCompositor::loaded() const {
    std::lock_guard guard(lock_);
    return table_->loaded();
}
int LiveCompositor::next() const {
    std::lock_guard guard(lock_);
    return next_;
}
std::int32_t LiveCompositor::counter() const {
    std::lock_guard guard(lock_);
    return counter_;
}

// Takes no lock itself: each caller already holds lock_.
bool LiveCompositor::titlesShown() const { return armed_ && liveOn_ && table_->loaded() > 0; }

void LiveCompositor::restart() {
    std::lock_guard guard(lock_);
    if (!titlesShown()) return;
    next_ = 1;
    counter_ = 0;
    drawing_ = false;
}

void LiveCompositor::toEnd(std::int32_t frameCount) {
    std::lock_guard guard(lock_);
    if (titlesShown()) counter_ = frameCount;
}

std::optional<std::int32_t> LiveCompositor::stopFrame() const {
    std::lock_guard guard(lock_);
    if (!titlesShown() || next_ > table_->loaded()) return std::nullopt;
    return counter_;
}

void LiveCompositor::compose(const ImageView& frame, std::int64_t sampleTime100ns) {
    std::lock_guard guard(lock_);
    // A sample in another format passes through undrawn, logo included.
    if (frame.empty() || frame.format != platform::gdi::PixelFormat::Bgr24) return;
    // The logo is drawn before the titles, so a title that crosses it lies on top, and it shows
    // even when titles are off.
    if (logoLoaded_) {
        if (const common::LogoPicture* logo = table_->logo())
            k::Blend(logo->image.view(), frame, logo->mask.view(), {logo->record.x, logo->record.y},
                     logo->record.alpha);
    }
    if (!titlesShown()) return;
    // Worked out from the sample's time rather than counted up, so it stays right after a seek or
    // a dropped sample.
    counter_ = frame_arithmetic::frameAt(sampleTime100ns, frameTime100ns_);
    const int index = table_->find(counter_, next_);
    if (index == 0) {
        drawing_ = false;
        return;
    }
    readAhead(index);
    drawEntry(index, frame);
    // True while the record has a successor, so it turns false on the last record of a chain.
    drawing_ = table_->entry(index).record.next != common::kLastRecord;
    // Wraps after the last entry: with 5 entries loaded, entry 5 is followed by 1. It advances
    // even when drawEntry could not read a block.
    next_ = index == table_->loaded() ? 1 : index + 1;
}

// When a title starts, the store is asked to read the next title's block
// ahead, so its first samples do not wait on the disk.
void LiveCompositor::readAhead(int index) {
    // Null for a record in the middle of a title, so the hints are given when a title starts and
    // not for every sample.
    const LiveTitle* title = table_->titleStartingAt(index);
    if (!title) return;
    adviseRead(table_->storeFd(), *title);
    // The titles lie in one contiguous array, so the last one is recognised by its neighbour being
    // the end pointer.
    if (title + 1 != table_->titles().data() + table_->titles().size())
        adviseRead(table_->storeFd(), *(title + 1));
}

// DrawTiTle_ABC, _DE, _F and _G.  A working picture is read again unless it
// holds the same block unchanged; F and G change theirs.
void LiveCompositor::drawEntry(int index, const ImageView& frame) {
    LiveTable& t = *table_;
    const PicFrameRecord& r = t.entry(index).record;
    const common::RecordBlocks blocks = common::blocksOf(r);
    ImageView image, mask, shadow, second;
    // Blocks are read before the first drawing call, here and in the E and G cases, so a failed
    // read skips the record instead of leaving it half drawn.
    if (!take(t, t.image, blocks.image, image) || !take(t, t.mask, blocks.mask, mask) ||
        !take(t, t.shadowMask, blocks.shadowMask, shadow))
        return;
    const k::Point at{r.x, r.y};
    switch (r.type) {
        case 'A':
        case 'B':
        case 'C':
            drawPlain(r.type, r, image, mask, shadow, frame);
            break;
        case 'D':
        case 'E':
            // E is D with a band: the band is written first, then the picture is drawn over it by
            // the code both share.
            if (r.type == 'E') {
                if (!take(t, t.second, blocks.bandImage, second)) return;
                k::WriteBaseBMP(second, frame, {r.pointX, r.pointY}, r.ramp, r.bandAlpha);
            }
            if (r.subKind == 'B') {
                k::WriteBmpEx(image, frame, at, r.alpha, r.fadeAxis, r.edgeFade);
            } else if (r.subKind == 'A' || r.subKind == 'C') {
                // C is A with a shadow beneath, so both end in the same BlendEx call.
                if (r.subKind == 'C')
                    k::BlendShadowEx(r.shadowX, r.shadowY, r.shadowColour, shadowOpacity(r), shadow,
                                     frame, at, r.fadeAxis, r.edgeFade);
                k::BlendEx(image, frame, mask, at, r.alpha, r.fadeAxis, r.edgeFade);
            }
            break;
        case 'F':
            k::Copy_F(r, image, mask, shadow);
            // Copy_F works in place on these pictures. If they still counted as intact, the next
            // record using the same blocks would start from pixels already moved.
            t.image.intact = t.mask.intact = t.shadowMask.intact = false;
            // For F the sub-kind, not the type, picks among the A, B and C drawings; another value
            // draws nothing.
            drawPlain(r.subKind, r, image, mask, shadow, frame);
            break;
        case 'G':
            if (!take(t, t.second, blocks.secondImage, second)) return;
            k::PICCopy(image, second, {r.pointX, r.pointY}, r.shadowWidth, r.shadowHeight);
            // Only the image was changed, so the mask and the second picture can be used again
            // without a read.
            t.image.intact = false;
            k::Blend(image, frame, mask, at, r.alpha);
            break;
        default:
            break;
    }
}

}  // namespace render
