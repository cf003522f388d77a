/*
 * Turns a rendered and timed karaoke caption into a stream of frame records followed by the
 * pictures they point to. SavePIC checks that the pictures fit together, settles the timing,
 * proves that the offsets fit an int32, and only then creates the file and hands over to the
 * single-line or double-line writer. Those compute the picture offsets in advance from the record
 * count, so the number of records written and the order of the blocks must match that arithmetic
 * exactly. Record numbering for the fades lives in one RecordBuffer and runs through both segments
 * of a double-line caption.
 */
#include "plugins/karaoke/karaoke_writer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/kernels/rect_copy.h"
#include "plugins/shared/picture_ops.h"
#include "plugins/shared/warning.h"

namespace karaoke {

using caption_plugin::sameSize;
using common::PicFrameRecord;
using platform::gdi::PixelFormat;

// Gives the width of the wipe rectangle at frame v of a character, where `before` is the width
// already wiped. The last frame returns the full width without rounding, so rounding errors never
// pass to the next character; the same test keeps 0 frames away from the division.
std::int32_t wipeWidth(std::int32_t before, std::int32_t v, std::int32_t width,
                       std::int32_t frames) {
    if (frames <= 0 || v >= frames) return before + width;
    // Round(v * width / frames), halves to even, in integers.
    const std::int64_t numerator = std::int64_t{v} * width;
    std::int64_t q = numerator / frames;
    // Compares twice the remainder with the divisor to find the halves: width 5 over 2 frames
    // gives 2.5 and stays 2 at v = 1, while width 7 gives 3.5 and becomes 4.
    const std::int64_t twiceRest = 2 * (numerator % frames);
    if (twiceRest > frames || (twiceRest == frames && (q & 1))) ++q;
    return before + static_cast<std::int32_t>(q);
}

// Opacity in percent of record g out of `total`. The steps are whole numbers: alpha 100 over 8
// fade-in frames steps by 12, so record 1 gets 12, record 8 gets 96 and record 9 the full 100.
std::uint8_t recordAlpha(const Fades& fades, std::int64_t g, std::int64_t total) {
    std::int64_t alpha = fades.alpha;
    const std::int64_t stepIn = fades.inFrames > 0 ? fades.alpha / fades.inFrames : 0;
    const std::int64_t stepOut = fades.outFrames > 0 ? fades.alpha / fades.outFrames : 0;
    if (fades.fadeIn && g <= fades.inFrames) alpha = stepIn * g;
    // Evaluated last, so the fade-out wins where the two fades overlap. With total 50, 10 fade-out
    // frames and alpha 100, record 40 has 100, record 45 has 50 and record 50 has 0.
    if (fades.fadeOut && g >= total - fades.outFrames) alpha = stepOut * (total - g);
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(alpha, 0, 100));
}

namespace {

// Every record of a caption shares its place and size; the rest of the one
// record buffer changes per record.
class RecordBuffer {
public:
    RecordBuffer(caption_plugin::CaptionStreamFile& file, const Fades& fades, std::int64_t total,
                 common::kernels::Point at, int width, int height)
        : file_(file), fades_(fades), total_(total) {
        r_.x = at.x;
        r_.y = at.y;
        r_.width = width;
        r_.height = height;
        r_.imageBytes = width * 3 * height;
    }

    // The wipe fields of the next 'G' record.
    void wipe(std::int32_t sungOffset, std::int32_t originY, std::int32_t width,
              std::int32_t height) {
        // These fields stay in the buffer until the next call, so later records written without
        // one repeat them.
        r_.secondOffset = sungOffset;
        r_.pointX = 0;
        r_.pointY = originY;
        r_.shadowWidth = std::clamp(width, 0, r_.width);
        // The rectangle is cut to the picture: its height may not exceed the rows left below
        // originY.
        r_.shadowHeight = std::clamp(height, 0, std::max(0, r_.height - originY));
    }

    // Writes record g (1-based over the whole caption).
    bool write(char type, std::int32_t image, std::int32_t mask, std::int32_t next) {
        // Counted up before use, so the first record is 1, as recordAlpha expects.
        ++g_;
        r_.type = type;
        r_.imageOffset = image;
        r_.maskOffset = mask;
        r_.next = next;
        r_.alpha = recordAlpha(fades_, g_, total_);
        return file_.writeRecord(r_);
    }

private:
    caption_plugin::CaptionStreamFile& file_;
    Fades fades_;
    std::int64_t total_;
    // Not reset between the two segments of a double-line caption; the fade-in therefore belongs
    // to its start and the fade-out to its end.
    std::int64_t g_ = 0;
    PicFrameRecord r_{};
};

int wipeOf(const KaraokeState& state, int k) { return std::max(0, state.slot(k).wipeFrames); }
int widthOf(const KaraokeState& state, int k) { return std::max(0, state.glyphSizes[k].width); }

std::int64_t wipeSum(const KaraokeState& state, LineRange line) {
    std::int64_t sum = 0;
    for (int k = line.first; k <= line.last; ++k) sum += wipeOf(state, k);
    return sum;
}

// Summed in 64 bits and capped, so extreme glyph sizes cannot wrap round to a negative width.
std::int32_t widthSum(const KaraokeState& state, LineRange line) {
    std::int64_t sum = 0;
    for (int k = line.first; k <= line.last; ++k) sum += widthOf(state, k);
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

int heightOf(const KaraokeState& state, LineRange line) {
    int d = 0;
    for (int k = line.first; k <= line.last; ++k) d = std::max(d, state.glyphSizes[k].height);
    return d;
}

// The 'G' records of one line: for each character with wipe frames, one
// record per frame with the rectangle grown from `start`.  `pick` chooses
// the pictures by the character's number.
template <typename Pick>
bool writeWipe(const KaraokeState& state, RecordBuffer& records, LineRange line, std::int32_t start,
               std::int32_t originY, int height, std::int64_t& index, const Pick& pick,
               const auto& nextOf) {
    // Width already wiped when the current character begins; it starts at the line's left edge
    // within the picture.
    std::int32_t before = start;
    for (int k = line.first; k <= line.last; ++k) {
        const int frames = wipeOf(state, k), width = widthOf(state, k);
        const auto [image, mask, sung] = pick(k);
        for (int v = 1; v <= frames; ++v) {
            records.wipe(sung, originY, wipeWidth(before, v, width, frames), height);
            // `index` counts the records of the current segment. Raised before the call, it is the
            // zero-based position of the following record, which is what nextOf turns into an
            // offset.
            if (!records.write('G', image, mask, nextOf(++index))) return false;
        }
        // Advances for characters without wipe frames too, so their width appears with the next
        // one that has some: widths 20 and 30 with 0 and 3 frames give 30, 40 and 50.
        before += width;
    }
    return true;
}

// Byte positions of a set of pictures, counted from the first record: the one shown, its mask, and
// the sung one revealed by the wipe.
struct Offsets {
    std::int32_t image, mask, sung;
};

// The values the stream is written from, settled once: negative lengths
// count 0, the wipe start is never before the caption.
struct Timing {
    // The lead-ins are frames before the first wipe and are already contained in n1 and n2, the
    // record counts of the segments. The second pair stays 0 without a second row.
    std::int64_t leadIn1 = 0, n1 = 0;
    std::int64_t leadIn2 = 0, n2 = 0;
};

// Corrects the head's values in the controls themselves, whereas the tail's start is only worked
// out here and stored by showTiming.
Timing settleTiming(KaraokeState& state, const LineLayout& lines, bool second) {
    KaraokeControls& c = state.controls;
    c.beginFrame = std::max(0, c.beginFrame);
    c.firstGo = std::max(c.firstGo, c.beginFrame);
    c.stopFrame = std::max(0, c.stopFrame);
    c.tStopFrame = std::max(0, c.tStopFrame);
    Timing t;
    t.leadIn1 = std::int64_t{c.firstGo} - c.beginFrame;
    t.n1 = t.leadIn1 + wipeSum(state, lines.line1) + c.stopFrame;
    if (second) {
        // Row 2 begins where row 1's records end. With begin 100, first go 110, wipes of 40 and
        // stop 5, n1 is 55 and the tail begins at 155; a twoGo of 160 leaves a lead-in of 5, and
        // one of 150 is raised to 155.
        const std::int64_t tBegin = std::int64_t{c.beginFrame} + t.n1;
        const std::int64_t twoGo = std::max<std::int64_t>(c.twoGo, tBegin);
        t.leadIn2 = twoGo - tBegin;
        t.n2 = t.leadIn2 + wipeSum(state, lines.line2) + c.tStopFrame;
    }
    return t;
}

// The totals go back into the controls and the timing block, as the
// dialog shows them.
int shown(std::int64_t frames) {
    return static_cast<int>(std::min<std::int64_t>(frames, std::numeric_limits<int>::max()));
}

// SavePIC calls this before its frame and size checks, so the dialog's totals are updated even
// when the save is then refused.
void showTiming(KaraokeState& state, const Timing& t, bool second) {
    KaraokeControls& c = state.controls;
    c.timeFrame = shown(t.n1);
    state.block.timeFrame = c.timeFrame;
    state.block.firstGo = c.firstGo;
    state.block.beginFrame = c.beginFrame;
    if (second) {
        c.tBeginFrame = shown(c.beginFrame + t.n1);
        c.twoGo = std::max(c.twoGo, c.tBeginFrame);
        c.tTimeFrame = shown(t.n2);
        state.block.tBeginFrame = c.tBeginFrame;
        state.block.twoGo = c.twoGo;
        state.block.tTimeFrame = c.tTimeFrame;
    } else if (!state.doubleLine()) {
        // Reached for single-line captions only; a double-line caption with an empty second row
        // keeps the tail values it had.
        state.block.tBeginFrame = 0;
        state.block.tTimeFrame = 0;
    }
}

bool writeSingleLine(KaraokeState& state, caption_plugin::CaptionStreamFile& file, const Timing& t,
                     const Fades& fades) {
    const KaraokePictures& p = state.pictures;
    const std::int64_t w = p.unsung.width(), h = p.unsung.height();
    const std::int64_t n = t.n1;
    // Bytes of a colour picture and of a mask: 3 and 1 per pixel. These narrowing casts depend on
    // the size check in SavePIC.
    const auto s = static_cast<std::int32_t>(3 * w * h), m = static_cast<std::int32_t>(w * h);
    // The pictures start right behind the n records of 88 bytes.
    const auto b = static_cast<std::int32_t>(88 * n);
    RecordBuffer records(file, fades, n,
                         {(state.frameWidth() - p.unsung.width()) / 2, state.controls.y},
                         p.unsung.width(), p.unsung.height());
    // A record links to the one after it by offset, and the last one carries the end mark instead.
    const auto nextOf = [n](std::int64_t i) {
        return i < n ? static_cast<std::int32_t>(88 * i) : common::kLastRecord;
    };
    std::int64_t index = 0;
    for (std::int64_t i = 0; i < t.leadIn1; ++i)
        if (!records.write('A', b, b + s, nextOf(++index))) return false;
    const LineRange all{1, state.count()};
    const auto pick = [&](int) { return Offsets{b, b + s, b + s + m}; };
    if (!writeWipe(state, records, all, 0, 0, p.unsung.height(), index, pick, nextOf)) return false;
    // The stay after the wipe shows the sung picture itself as a plain 'A' record, with no wipe
    // rectangle needed.
    while (index < n)
        if (!records.write('A', b + s + m, b + s, nextOf(++index))) return false;
    // The order must match the offsets above: unsung at b, mask at b + s, sung at b + s + m.
    return file.writeBlock(p.unsung.view()) && file.writeBlock(p.lineMask.view()) &&
           file.writeBlock(p.sung.view());
}

// Writes two segments, each as records followed by pictures: row 1's time first, then row 2's when
// it has any frames. `d` is the tallest glyph of the caption, so the second row begins at d + row
// spacing.
bool writeDoubleLine(KaraokeState& state, caption_plugin::CaptionStreamFile& file,
                     const LineLayout& lines, const Timing& t, const Fades& fades, int d) {
    const KaraokePictures& p = state.pictures;
    const int row = state.controls.rowSpacing;
    const int wi = p.unsung.width(), hi = p.unsung.height();
    const std::int64_t w = wi, h = hi;
    const auto s = static_cast<std::int32_t>(3 * w * h), m = static_cast<std::int32_t>(w * h);
    const int h1 = std::min(state.glyphSizes[1].height, hi);
    const bool carried = state.carriedFlag && !state.carriedText.empty();
    const caption_plugin::Point carriedAt{0, d + row};

    // The pictures the two segments share.
    Bitmap cu = p.unsung, cs = p.sung;
    Bitmap cl(wi, hi, PixelFormat::Gray8);
    if (carried) {
        caption_plugin::PICCopyEX(cu.view(), p.carried.view(), d, wi, carriedAt);
        caption_plugin::PICCopyEX(cs.view(), p.carried.view(), d, wi, carriedAt);
        caption_plugin::WriteEx(p.lineMask.view(), cl.view(), {0, 0});
        caption_plugin::WriteEx(p.carriedMask.view(), cl.view(), carriedAt);
    } else {
        cl = p.lineMask;
    }
    Bitmap hPicture = p.unsung;  // line 1 sung over line 2 unsung
    caption_plugin::PICCopyEX(hPicture.view(), p.sung.view(), h1, wi, {0, 0});

    const std::int64_t n1 = t.n1, n2 = t.n2;
    const auto b1 = static_cast<std::int32_t>(88 * n1);
    // The offsets follow the order in which the seven pictures are written below: unsung, line
    // mask, sung, hPicture, cu, cl, cs. Adding or moving a block means changing u, hOffset, c and
    // e1 together.
    const Offsets u{b1, b1 + s, b1 + s + m};
    const std::int32_t hOffset = b1 + 2 * s + m;
    const Offsets c{b1 + 3 * s + m, b1 + 4 * s + m, b1 + 4 * s + 2 * m};
    const std::int32_t e1 = b1 + 5 * s + 2 * m;
    const std::int64_t total = n1 + n2;

    RecordBuffer records(file, fades, total, {state.controls.leftMargin, state.controls.y}, wi, hi);
    const auto next1 = [&](std::int64_t i) {
        // The last record of the first segment jumps over the pictures to e1, where the second
        // segment's records begin; without a second segment it ends the chain.
        return i < n1 ? static_cast<std::int32_t>(88 * i) : (n2 > 0 ? e1 : common::kLastRecord);
    };
    std::int64_t index = 0;
    for (std::int64_t i = 0; i < t.leadIn1; ++i)
        if (!records.write('A', c.image, c.mask, next1(++index))) return false;
    const int c1 = lines.line1.count();
    const auto pick1 = [&](int k) { return k <= c1 / 2 && state.carriedFlag ? c : u; };
    if (!writeWipe(state, records, lines.line1, 0, 0, h1, index, pick1, next1)) return false;
    records.wipe(u.sung, 0, widthSum(state, lines.line1), h1);
    while (index < n1)
        if (!records.write('G', u.image, u.mask, next1(++index))) return false;
    for (const Bitmap* block : std::initializer_list<const Bitmap*>{&p.unsung, &p.lineMask, &p.sung,
                                                                    &hPicture, &cu, &cl, &cs})
        if (!file.writeBlock(block->view())) return false;
    if (n2 == 0) return true;

    // Line 3, when there is one, has replaced line 1 in the second segment.
    Bitmap u2 = hPicture, s2 = p.sung, l2 = p.lineMask;
    if (!state.titleThree.empty()) {
        caption_plugin::PICCopyEX(u2.view(), p.thirdLine.view(), d, wi, {0, 0});
        caption_plugin::PICCopyEX(s2.view(), p.thirdLine.view(), d, wi, {0, 0});
        caption_plugin::WriteEx(p.thirdLineMask.view(), l2.view(), {0, 0});
    }
    // The second segment's pictures follow its own n2 records, as the first segment's follow
    // theirs.
    const auto b2 = static_cast<std::int32_t>(e1 + 88 * n2);
    const Offsets second{b2, b2 + s, b2 + s + m};
    const Offsets stay{hOffset, u.mask, u.sung};
    const auto next2 = [&](std::int64_t k) {
        return k < n2 ? static_cast<std::int32_t>(e1 + 88 * k) : common::kLastRecord;
    };
    // next2 counts from the start of this segment, so the position restarts while the fade
    // numbering goes on.
    index = 0;
    for (std::int64_t k = 0; k < t.leadIn2; ++k)
        if (!records.write('A', hOffset, u.mask, next2(++index))) return false;
    const int first2 = lines.line2.first, c2 = lines.line2.count();
    const auto pick2 = [&](int k) {
        return k <= first2 + c2 / 2 - 1 && state.carriedFlag ? stay : second;
    };
    // Line 2 lies d + spacing rows down, right-aligned.
    const std::int32_t start2 = wi - widthSum(state, lines.line2);
    if (!writeWipe(state, records, lines.line2, start2, d + row, heightOf(state, lines.line2),
                   index, pick2, next2))
        return false;
    while (index < n2)
        if (!records.write('A', second.sung, second.mask, next2(++index))) return false;
    return file.writeBlock(u2.view()) && file.writeBlock(l2.view()) && file.writeBlock(s2.view());
}

}  // namespace

// The pictures must already be rendered and the glyph sizes filled in; the finished stream is
// reported through state.result.
bool SavePIC(KaraokeState& state) {
    state.result.produced = 0;
    const KaraokePictures& p = state.pictures;
    const bool doubleLine = state.doubleLine();
    const bool second = doubleLine && !state.titleTwo.empty();
    const LineLayout lines =
        doubleLine ? state.lineLayout() : LineLayout{{1, state.count()}, {}, {}};

    // The pictures must be those of one rendering of this caption.
    int d = 0;
    for (int k = 1; k <= state.count(); ++k) d = std::max(d, state.glyphSizes[k].height);
    // The writers take their offsets from the unsung picture's size alone, so a picture of another
    // size or format, such as one left from an earlier layout, would shift the blocks behind it.
    bool consistent = state.count() > 0 && !p.unsung.empty() && sameSize(p.unsung, p.sung) &&
                      sameSize(p.unsung, p.lineMask) && p.unsung.format() == PixelFormat::Bgr24 &&
                      p.sung.format() == PixelFormat::Bgr24 &&
                      p.lineMask.format() == PixelFormat::Gray8;
    if (doubleLine) {
        // The height formula ties the pictures to the present row spacing: a change of spacing
        // without a new rendering is refused here.
        consistent = consistent && p.unsung.height() == 2 * d + state.controls.rowSpacing;
        if (state.carriedFlag && !state.carriedText.empty())
            consistent = consistent && p.carried.width() == p.unsung.width() &&
                         sameSize(p.carried, p.carriedMask);
        if (second && !state.titleThree.empty())
            consistent = consistent && p.thirdLine.width() == p.unsung.width() &&
                         sameSize(p.thirdLine, p.thirdLineMask);
    }
    if (!consistent) return caption_plugin::warn(caption_plugin::kWriteFailedText);

    const Timing t = settleTiming(state, lines, second);
    showTiming(state, t, second);
    if (t.n1 <= 0) return caption_plugin::warn(kNoFramesText);

    // Every offset of the stream is an int32.
    const std::int64_t w = p.unsung.width(), h = p.unsung.height();
    // The total covers 88 bytes per record plus the pictures. A single line of 1920 x 200 with 100
    // records takes 8,800 + 2 * 1,152,000 + 384,000 = 2,696,800 bytes.
    const std::int64_t s = 3 * w * h, m = w * h;
    const std::int64_t size = doubleLine
                                  ? 88 * (t.n1 + t.n2) + 5 * s + 2 * m + (t.n2 > 0 ? 2 * s + m : 0)
                                  : 88 * t.n1 + 2 * s + m;
    // Checked before the file is created; the writers rely on it when they narrow their offsets.
    if (size > std::numeric_limits<std::int32_t>::max())
        return caption_plugin::warn(caption_plugin::kWriteFailedText);

    const KaraokeControls& c = state.controls;
    Fades fades;
    fades.alpha = std::clamp(c.alpha, 0, 100);
    fades.fadeIn = c.importBox;
    fades.inFrames = std::max(0, c.importValue);
    fades.fadeOut = c.exportBox;
    fades.outFrames = std::max(0, c.exportValue);

    caption_plugin::CaptionStreamFile file;
    if (!file.create(state.result)) return false;
    const bool written = doubleLine ? writeDoubleLine(state, file, lines, t, fades, d)
                                    : writeSingleLine(state, file, t, fades);
    // A failed write leaves before finish, so the stream is not completed.
    if (!written) return false;
    return file.finish(state.result, c.beginFrame, static_cast<std::int32_t>(t.n1 + t.n2),
                       state.captionText());
}

}  // namespace karaoke
