/*
 * Turns a rendered caption and the dialog's values into a picture stream file. SavePIC drives it:
 * streamOf settles the values and points at the pictures, consistent rejects a mismatched set,
 * rollCounts fixes the phase lengths and rollingRecords builds the records that go ahead of the
 * shared blocks. Offsets inside the records are computed in advance, so blockSizes, those sums and
 * the write order in SavePIC have to change together. The record total must likewise equal what
 * the phase loops emit, because it decides where the chain ends.
 */
#include "plugins/rolling/rolling_writer.h"

#include <algorithm>
#include <limits>

#include "plugins/shared/picture_ops.h"
#include "plugins/shared/warning.h"

namespace rolling {

using common::PicFrameRecord;

namespace {

// ceil(a / s) as the writer has always counted it, never below 1.
std::int64_t steps(std::int64_t a, std::int64_t s) {
    // A remainder adds one step, so 305 by 2 gives 153. A zero or negative distance still gives 1,
    // which leaves a roll-in one record to put at the stop point.
    std::int64_t n = a / s;
    if (a % s > 0) ++n;
    return std::max<std::int64_t>(n, 1);
}

// Saturates at the 32-bit limits, where a plain cast would wrap.
std::int32_t int32Of(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Cuts before narrowing to a byte, so 300 becomes 100 and not 44.
std::uint8_t percent(std::int64_t v) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 100));
}

bool hasBand(const RollingStream& s) { return s.bandMode != kNoBand && s.band && !s.band->empty(); }

struct Sizes {
    std::int64_t image = 0, mask = 0, shadow = 0, band = 0;
};

// Counts bytes without row padding: a 100 x 40 caption takes 12000 and its mask 4000. Blocks that
// are left out stay 0 and so drop out of the offset sums.
Sizes blockSizes(const RollingStream& s) {
    Sizes b;
    const std::int64_t w = s.caption->width(), h = s.caption->height();
    b.image = 3 * w * h;
    b.mask = std::int64_t{s.textMask->width()} * s.textMask->height();
    if (s.shadow.on) b.shadow = std::int64_t{s.shadowMask->width()} * s.shadowMask->height();
    if (hasBand(s)) b.band = 3 * std::int64_t{s.band->width()} * s.band->height();
    return b;
}

// The place of record i of the roll-in (out = false) or the roll-out.
common::kernels::Point rollPosition(const RollingStream& s, bool out, std::int64_t i) {
    // Record 0 of a roll-in lies just outside the frame: x = 720 moving left in a frame 720 wide,
    // x = -300 moving right with a caption 300 wide. Record 0 of a roll-out is the stop point
    // itself. The other axis keeps its stop value.
    const std::int64_t step = s.step * i;
    std::int64_t x = s.stopX, y = s.stopY;
    switch (s.direction) {
        case kRightToLeft:
            x = out ? s.stopX - step : s.frameWidth - step;
            break;
        case kLeftToRight:
            x = out ? s.stopX + step : step - s.caption->width();
            break;
        case kTopToBottom:
            y = out ? s.stopY + step : step - s.caption->height();
            break;
        default:
            y = out ? s.stopY - step : s.frameHeight - step;
            break;
    }
    return {int32Of(x), int32Of(y)};
}

}  // namespace

RollCounts rollCounts(const RollingStream& s) {
    const std::int64_t W = s.frameWidth, H = s.frameHeight;
    const std::int64_t w = s.caption->width(), h = s.caption->height();
    const std::int64_t X = s.stopX, Y = s.stopY, step = std::max(1, s.step);
    RollCounts c;
    std::int64_t out = 0;
    switch (s.direction) {
        case kRightToLeft:
            // With W 720, X 5 and step 2 this is steps(716, 2), or 358 records.
            c.rollIn = steps(W - X + 1, step);
            out = steps(w + X, step);
            break;
        case kLeftToRight:
            c.rollIn = steps(w + X + 1, step);
            out = steps(W - X + 1, step);
            break;
        case kTopToBottom:
            c.rollIn = steps(h + Y + 1, step);
            out = steps(H - Y + 1, step);
            break;
        default:
            c.rollIn = steps(H - Y + 1, step);
            out = steps(h + Y, step);
            break;
    }
    c.stay = std::max(0, s.stay);
    // The fade records take the roll-out's place in the total; rollingRecords adds the same
    // constant to its stay loop.
    c.rollOut = s.rollOut ? out : kFadeOutRecords;
    return c;
}

std::int64_t streamBytes(const RollingStream& s, const RollCounts& counts) {
    const Sizes b = blockSizes(s);
    return common::kFrameRecordSize * counts.total() + b.image + b.mask + b.shadow + b.band;
}

std::vector<PicFrameRecord> rollingRecords(const RollingStream& s, const RollCounts& counts) {
    const std::int64_t n = counts.total(), L = counts.rollIn, T = counts.stay;
    const Sizes b = blockSizes(s);
    // The blocks follow all n records, so their offsets start here and add up in the order image,
    // text mask, shadow mask, band.
    const std::int64_t base = common::kFrameRecordSize * n;
    const bool band = hasBand(s);

    // The fields every record shares.
    PicFrameRecord r{};
    r.imageBytes = int32Of(b.image);
    r.width = s.caption->width();
    r.height = s.caption->height();
    r.maskOffset = int32Of(base + b.image);
    if (s.shadow.on) {
        r.shadowWidth = s.shadowMask->width();
        r.shadowHeight = s.shadowMask->height();
        r.shadowMaskOffset = int32Of(base + b.image + b.mask);
        r.shadowColour = static_cast<std::int32_t>(s.shadow.colour);
        r.shadowX = s.shadow.offsetX;
        r.shadowY = s.shadow.offsetY;
        r.shadowOpacity = percent(s.shadow.opacity);
    }
    r.fadeAxis = s.direction == kTopToBottom || s.direction == kBottomToTop ? 1 : 0;
    r.imageOffset = int32Of(base);
    r.subKind = s.shadow.on ? 'C' : 'A';
    r.edgeFade = s.edgeFade ? 'A' : 'B';

    std::vector<PicFrameRecord> records;
    records.reserve(static_cast<std::size_t>(n));
    // Each record links to the one after it; the last ends the chain.
    const auto put = [&](char type, common::kernels::Point at) {
        r.type = type;
        // Only 'E' reads s.band, so a stream without a band never touches that picture.
        if (type == 'E') {
            r.pointX = s.bandX;
            r.pointY = s.bandY;
            r.packedSource = int32Of(b.band);
            r.areaWidth = s.band->width();
            r.areaHeight = s.band->height();
            r.secondOffset = int32Of(base + b.image + b.mask + b.shadow);
            r.ramp = static_cast<char>('A' + std::clamp(s.bandStyle, 0, 4));
        }
        r.x = at.x;
        r.y = at.y;
        // Taken before push_back, so it is this record's own index. With n = 3 the links are one
        // record size, two record sizes, then kLastRecord.
        const auto index = static_cast<std::int64_t>(records.size());
        r.next =
            index + 1 < n ? int32Of((index + 1) * common::kFrameRecordSize) : common::kLastRecord;
        records.push_back(r);
    };
    const common::kernels::Point stop{s.stopX, s.stopY};
    const int alpha = s.alpha, bandAlpha = s.bandAlpha;

    // Roll in; the last record is at the stop point.  The band fades in
    // over the first five records of a longer roll-in.
    const char rollType = band && s.bandMode == kBandAlways ? 'E' : 'D';
    for (std::int64_t i = 0; i < L; ++i) {
        r.alpha = percent(alpha);
        // Dividing first gives even steps: bandAlpha 60 runs 0, 12, 24, 36, 48, then 60.
        if (rollType == 'E')
            r.bandAlpha = percent(L > 5 && i < 5 ? i * (bandAlpha / 5) : bandAlpha);
        // Whole steps can miss the stop point: from 720 by 2, record 356 is at 8 and the next
        // would be at 6, so the last is set to 5 directly.
        put(rollType, i == L - 1 ? stop : rollPosition(s, false, i));
    }

    // Stay; a fade-out takes ten records more, the last nine from nine
    // tenths down to one tenth.
    const std::int64_t p = s.rollOut ? T : T + kFadeOutRecords;
    const char stayType = band ? 'E' : 'D';
    for (std::int64_t i = 0; i < p; ++i) {
        r.alpha = percent(alpha);
        r.bandAlpha = percent(bandAlpha);
        // With T 100 there are 110 records, and 101 to 109 take alpha 100 from 90 down to 10. The
        // division comes first, so alpha 75 starts the fade at 63 and ends at 7.
        if (!s.rollOut && i >= p - 9) {
            r.alpha = percent((p - i) * (alpha / 10));
            if (band) r.bandAlpha = percent((p - i) * (bandAlpha / 10));
        }
        put(stayType, stop);
    }

    // Roll out, fading over the last five records to 0.
    if (s.rollOut) {
        const std::int64_t R = counts.rollOut;
        for (std::int64_t i = 0; i < R; ++i) {
            // Alpha 100 ends with 80, 60, 40, 20, 0. A roll-out of three records starts inside the
            // fade, at 40.
            const bool fading = i >= R - 5;
            r.alpha = percent(fading ? (R - 1 - i) * (alpha / 5) : alpha);
            if (rollType == 'E')
                r.bandAlpha = percent(fading ? (R - 1 - i) * (bandAlpha / 5) : bandAlpha);
            put(rollType, rollPosition(s, true, i));
        }
    }
    return records;
}

RollingStream streamOf(RollingState& state) {
    // A reference, so the settled values also land in the dialog's controls.
    RollingControls& c = state.controls;
    if (c.runPixelValue < 1) c.runPixelValue = 2;
    c.x = clampStop(c.x, state.frameWidth());
    c.y = clampStop(c.y, state.frameHeight());
    if (c.timeValue < 0) c.timeValue = 0;

    const RollingPictures& p = state.pictures;
    RollingStream s;
    // The stream borrows the state's pictures: it must not outlive the state, and counts taken
    // from it no longer hold after another render.
    s.caption = &p.caption;
    s.textMask = &p.textMask;
    s.shadowMask = &p.shadowMask;
    s.band = &p.band;
    s.frameWidth = state.frameWidth();
    s.frameHeight = state.frameHeight();
    s.direction = std::clamp(c.textRunStyle, 0, 3);
    s.step = c.runPixelValue;
    s.stopX = c.x;
    s.stopY = c.y;
    s.stay = c.timeValue;
    s.rollOut = c.rollOut;
    s.alpha = std::clamp(c.alpha, 0, 100);
    s.edgeFade = c.importAndExport;
    // An empty band forces mode 0, which keeps the bandMode tests in SavePIC in step with hasBand.
    s.bandMode = p.band.empty() ? kNoBand : std::clamp(c.bColor, 0, 2);
    s.bandX = c.bx;
    s.bandY = c.by;
    s.bandAlpha = std::clamp(c.bAlpha, 0, 100);
    s.bandStyle = std::clamp(c.bColorStyle, 0, 4);
    s.shadow = state.shadow;
    return s;
}

namespace {

using caption_plugin::sameSize;

// The pictures must be those of one render.
bool consistent(const RollingStream& s) {
    using platform::gdi::PixelFormat;
    // blockSizes assumes three bytes per caption pixel and one per mask pixel, so the formats are
    // checked before any size is computed. The band's size is not compared, since its records
    // carry their own width and height.
    if (s.caption->empty() || s.caption->format() != PixelFormat::Bgr24) return false;
    if (!sameSize(*s.caption, *s.textMask) || s.textMask->format() != PixelFormat::Gray8)
        return false;
    if (s.shadow.on &&
        (!sameSize(*s.caption, *s.shadowMask) || s.shadowMask->format() != PixelFormat::Gray8))
        return false;
    return s.bandMode == kNoBand || s.band->format() == PixelFormat::Bgr24;
}

}  // namespace

bool SavePIC(RollingState& state) {
    // Cleared before the first return, so a failure cannot leave an earlier success standing.
    state.result.produced = 0;
    const RollingStream s = streamOf(state);
    if (!consistent(s)) return caption_plugin::warn(caption_plugin::kWriteFailedText);
    const RollCounts counts = rollCounts(s);
    // Asked before the file is created and the record vector is reserved.
    if (!caption_plugin::streamFits(counts.total(), streamBytes(s, counts))) return false;

    caption_plugin::CaptionStreamFile file;
    if (!file.create(state.result)) return false;
    for (const PicFrameRecord& record : rollingRecords(s, counts))
        if (!file.writeRecord(record)) return false;
    if (!file.writeBlock(s.caption->view()) || !file.writeBlock(s.textMask->view())) return false;
    if (s.shadow.on && !file.writeBlock(s.shadowMask->view())) return false;
    if (s.bandMode != kNoBand && !file.writeBlock(s.band->view())) return false;
    // Reached only after every write succeeded. It passes the text that was rendered, not what the
    // memo holds now.
    return file.finish(state.result, state.currentFrame(),
                       static_cast<std::int32_t>(counts.total()), state.captionText);
}

}  // namespace rolling
