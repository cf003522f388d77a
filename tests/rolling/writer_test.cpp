// The rolling picture stream: the records of the three phases field by
// field, the shared blocks, the result, the limits, and a round trip through
// the stream reader onto a frame.

#include <filesystem>
#include <fstream>

#include "common/handover_files.h"
#include "plugins/rolling/rolling_writer.h"
#include "plugins/shared/picture_ops.h"
#include "rolling_test_support.h"

using namespace rolling_test;
using common::PicFrameRecord;
using rolling::RollCounts;
using rolling::RollingStream;

namespace {

// Pictures of a caption w x h, its masks and a band, each filled with
// its own value so the blocks can be told apart.
struct Pictures {
    Bitmap caption, mask, shadow, band;
    // The band size has defaults because most tests care about the caption alone. The four fill
    // values differ, so a block taken for another would be noticed.
    Pictures(int w, int h, int bw = 10, int bh = 6)
        : caption(w, h, PixelFormat::Bgr24),
          mask(w, h, PixelFormat::Gray8),
          shadow(w, h, PixelFormat::Gray8),
          band(bw, bh, PixelFormat::Bgr24) {
        caption.fill(11);
        mask.fill(22);
        shadow.fill(33);
        band.fill(44);
    }
};

// The stream borrows the pictures by pointer, so `p` has to outlive it. The shadow mask and band
// are attached even when unused: shadow.on and bandMode decide whether they count. Fields not set
// here keep the defaults of RollingStream.
RollingStream streamOf(const Pictures& p, int direction, int W, int H) {
    RollingStream s;
    s.caption = &p.caption;
    s.textMask = &p.mask;
    s.shadowMask = &p.shadow;
    s.band = &p.band;
    s.frameWidth = W;
    s.frameHeight = H;
    s.direction = direction;
    return s;
}

// The counts are worked out afresh from the stream, so a test may change a field and call this
// again without passing on stale counts.
std::vector<PicFrameRecord> recordsOf(const RollingStream& s) {
    return rolling::rollingRecords(s, rolling::rollCounts(s));
}

// Takes one field of `count` records from `first` on as ints, so a whole phase is compared at
// once. It stops at the end of the records: a stream that is too short gives a shorter list and a
// failed comparison, not a read past the end.
template <typename Field>
std::vector<int> column(const std::vector<PicFrameRecord>& records, std::size_t first,
                        std::size_t count, Field field) {
    std::vector<int> values;
    for (std::size_t i = first; i < first + count && i < records.size(); ++i)
        values.push_back(static_cast<int>(records[i].*field));
    return values;
}

// `count` numbers starting at `from`, so the last is from + step * (count - 1); range(720, -2,
// 357) ends at 8.
std::vector<int> range(int from, int step, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(from + step * i);
    return values;
}

// Every record links to the next and the last ends the chain.
void expectChain(const std::vector<PicFrameRecord>& records) {
    // A link is the byte offset of the next record from the start of the stream. Records are 88
    // bytes long, so record 0 links to 88 and record 1 to 176.
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        ASSERT_EQ(records[i].next, static_cast<std::int32_t>((i + 1) * 88)) << i;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().next, -1);
}

}  // namespace

// From 720 to the stop at 5 are 715 pixels, which take 358 records at a step of 2. With 100 stay
// records and 10 for the fade-out that makes 468.
TEST(RollingRecords, RightToLeftWithFadeOut) {
    const Pictures p(300, 40);
    RollingStream s = streamOf(p, rolling::kRightToLeft, 720, 576);
    s.stopX = 5;
    s.stopY = 7;
    s.step = 2;
    s.stay = 100;
    const RollCounts counts = rolling::rollCounts(s);
    EXPECT_EQ(counts.rollIn, 358);
    EXPECT_EQ(counts.total(), 468);
    const auto r = recordsOf(s);
    ASSERT_EQ(r.size(), 468u);
    expectChain(r);

    // After 357 even steps the next would land on 6. The last roll-in record takes the stop point
    // itself instead, so the caption does not jump when the stay begins.
    std::vector<int> x = range(720, -2, 357);  // 720, 718, ..., 8
    x.push_back(5);
    EXPECT_EQ(column(r, 0, 358, &PicFrameRecord::x), x);
    EXPECT_EQ(column(r, 0, 468, &PicFrameRecord::y), std::vector<int>(468, 7));
    EXPECT_EQ(column(r, 358, 110, &PicFrameRecord::x), std::vector<int>(110, 5));
    // The 100 stay records and the first fade record are at full opacity, hence 101 values. Nine
    // more go down by ten to 10, and 0 is not reached.
    std::vector<int> alpha(101, 100);
    for (int a = 90; a >= 10; a -= 10) alpha.push_back(a);
    EXPECT_EQ(column(r, 358, 110, &PicFrameRecord::alpha), alpha);
    EXPECT_EQ(column(r, 0, 358, &PicFrameRecord::alpha), std::vector<int>(358, 100));

    // The picture blocks start right behind the records, at 468 * 88 = 41184.
    const std::int32_t blocks = 468 * 88;
    for (const PicFrameRecord& rec : r) {
        EXPECT_EQ(rec.type, 'D');
        EXPECT_EQ(rec.subKind, 'A');
        EXPECT_EQ(rec.edgeFade, 'B');
        EXPECT_EQ(rec.fadeAxis, 0);
        EXPECT_EQ(rec.width, 300);
        EXPECT_EQ(rec.height, 40);
        EXPECT_EQ(rec.imageBytes, 300 * 3 * 40);
        // The records share one copy of each block. The offsets are the same throughout and the
        // pictures add their size to the stream once.
        EXPECT_EQ(rec.imageOffset, blocks);
        EXPECT_EQ(rec.maskOffset, blocks + 300 * 3 * 40);
        EXPECT_EQ(rec.shadowMaskOffset, 0);  // no shadow: never set
        EXPECT_EQ(rec.secondOffset, 0);      // no band
    }
    // Four bytes per caption pixel: three for the picture and one for the mask.
    EXPECT_EQ(rolling::streamBytes(s, counts), blocks + 300 * 4 * 40);
}

// The caption starts fully outside at x = -300 and has 305 pixels to go, so 153 records at a step
// of 2. Rolling out covers the 715 pixels from 5 to the right edge in 358.
TEST(RollingRecords, LeftToRightRollingOut) {
    const Pictures p(300, 40);
    RollingStream s = streamOf(p, rolling::kLeftToRight, 720, 576);
    s.stopX = 5;
    s.step = 2;
    s.stay = 20;
    s.rollOut = true;
    s.edgeFade = true;
    const RollCounts counts = rolling::rollCounts(s);
    EXPECT_EQ(counts.rollIn, 153);
    EXPECT_EQ(counts.rollOut, 358);
    const auto r = recordsOf(s);
    ASSERT_EQ(r.size(), 153u + 20u + 358u);
    expectChain(r);
    std::vector<int> x = range(-300, 2, 152);  // -300, ..., 2
    x.push_back(5);
    EXPECT_EQ(column(r, 0, 153, &PicFrameRecord::x), x);
    EXPECT_EQ(column(r, 153, 20, &PicFrameRecord::alpha), std::vector<int>(20, 100));
    // The roll-out starts on the stop point itself, so its first record repeats the position of
    // the stay. Index 173 is the 153 roll-in plus the 20 stay records.
    EXPECT_EQ(column(r, 173, 358, &PicFrameRecord::x), range(5, 2, 358));  // 5 ... 719
    // Rolling out has its own short fade: the last five records fall by a fifth of the opacity
    // each and end at 0, while the record before them is still at 100.
    EXPECT_EQ(column(r, 173 + 353, 5, &PicFrameRecord::alpha),
              (std::vector<int>{80, 60, 40, 20, 0}));
    EXPECT_EQ(r[173 + 352].alpha, 100);
    EXPECT_EQ(r.front().edgeFade, 'A');
}

// The vertical directions use stopY and the caption height where the horizontal ones use stopX and
// the width, and fadeAxis turns to 1.
TEST(RollingRecords, VerticalDirectionsFadeAlongY) {
    const Pictures p(120, 30);
    RollingStream s = streamOf(p, rolling::kBottomToTop, 720, 576);
    s.stopY = 5;
    s.step = 3;
    s.rollOut = true;
    s.stay = 0;
    const RollCounts up = rolling::rollCounts(s);
    EXPECT_EQ(up.rollIn, 191);  // ceil(572 / 3)
    EXPECT_EQ(up.rollOut, 12);  // ceil(35 / 3)
    auto r = recordsOf(s);
    std::vector<int> y = range(576, -3, 190);
    y.push_back(5);
    EXPECT_EQ(column(r, 0, 191, &PicFrameRecord::y), y);
    EXPECT_EQ(column(r, 191, 12, &PicFrameRecord::y), range(5, -3, 12));
    EXPECT_EQ(r.front().fadeAxis, 1);

    // Just the direction changes. The counts depend on it, so they and the records have to be made
    // again.
    s.direction = rolling::kTopToBottom;
    const RollCounts down = rolling::rollCounts(s);
    EXPECT_EQ(down.rollIn, 12);    // ceil(36 / 3)
    EXPECT_EQ(down.rollOut, 191);  // ceil(572 / 3)
    r = recordsOf(s);
    // The even steps end at -30 + 3 * 10 = 0. The twelfth record goes straight to 5 and not to 3,
    // because the last roll-in record always takes the stop point.
    y = range(-30, 3, 11);
    y.push_back(5);
    EXPECT_EQ(column(r, 0, 12, &PicFrameRecord::y), y);
    // The last position is 575, the bottom row of the frame.
    EXPECT_EQ(r.back().y, 5 + 3 * 190);
    EXPECT_EQ(r.front().fadeAxis, 1);
}

TEST(RollingRecords, TheBandThroughTheWholeRunFadesInOverFiveRecords) {
    const Pictures p(30, 10, 50, 20);
    RollingStream s = streamOf(p, rolling::kRightToLeft, 44, 40);
    s.stopX = 5;
    s.step = 2;
    s.stay = 3;
    s.bandMode = rolling::kBandAlways;
    s.bandX = 7;
    s.bandY = 9;
    s.bandAlpha = 60;
    s.bandStyle = 4;
    // In order: on, colour, opacity, then the x and y offset.
    s.shadow = {true, 0x123456, 70, -3, 2};
    const RollCounts counts = rolling::rollCounts(s);
    ASSERT_EQ(counts.rollIn, 20);  // ceil(40 / 2)
    const auto r = recordsOf(s);
    // 20 roll-in, 3 stay and 10 fade-out records.
    ASSERT_EQ(r.size(), 20u + 3u + 10u);
    std::vector<int> band{0, 12, 24, 36, 48};
    // The band rises by a fifth of its opacity, 60 / 5 = 12 a record, and holds 60 from the sixth
    // record on.
    for (int i = 5; i < 20; ++i) band.push_back(60);
    EXPECT_EQ(column(r, 0, 20, &PicFrameRecord::bandAlpha), band);
    // The fade-out takes the band with it: 60 div 10 = 6 a step.
    EXPECT_EQ(column(r, 20, 13, &PicFrameRecord::bandAlpha),
              (std::vector<int>{60, 60, 60, 60, 54, 48, 42, 36, 30, 24, 18, 12, 6}));

    // The block order is caption, text mask, shadow mask, band. With 2904 bytes of records, 900 of
    // picture and 300 for each mask, the shadow mask starts at 4104 and the band at 4404.
    const std::int32_t base = 33 * 88, image = 30 * 3 * 10, mask = 300;
    for (const PicFrameRecord& rec : r) {
        EXPECT_EQ(rec.type, 'E');
        EXPECT_EQ(rec.subKind, 'C');
        // The ramp letter follows the band style: 4 gives 'E' here, and 1 gives 'B' in the next
        // test.
        EXPECT_EQ(rec.ramp, 'E');
        EXPECT_EQ(rec.pointX, 7);
        EXPECT_EQ(rec.pointY, 9);
        EXPECT_EQ(rec.packedSource, 50 * 3 * 20);
        EXPECT_EQ(rec.areaWidth, 50);
        EXPECT_EQ(rec.areaHeight, 20);
        EXPECT_EQ(rec.shadowWidth, 30);
        EXPECT_EQ(rec.shadowHeight, 10);
        EXPECT_EQ(rec.shadowMaskOffset, base + image + mask);
        EXPECT_EQ(rec.secondOffset, base + image + mask + 300);
        EXPECT_EQ(rec.shadowColour, 0x123456);
        EXPECT_EQ(rec.shadowX, -3);
        EXPECT_EQ(rec.shadowY, 2);
        EXPECT_EQ(rec.shadowOpacity, 70);
    }
    EXPECT_EQ(rolling::streamBytes(s, counts), base + image + 2 * mask + 50 * 3 * 20);
}

// In this mode the record type switches the band on and off: 'E' during the stay, 'D' before and
// after it.
TEST(RollingRecords, TheBandWhileStayingOnlyMarksTheStayRecords) {
    const Pictures p(30, 10);
    RollingStream s = streamOf(p, rolling::kLeftToRight, 100, 40);
    s.stopX = 10;
    s.step = 4;
    s.stay = 4;
    s.rollOut = true;
    s.bandMode = rolling::kBandWhileStaying;
    s.bandStyle = 1;
    const RollCounts counts = rolling::rollCounts(s);
    const auto r = recordsOf(s);
    const auto L = static_cast<std::size_t>(counts.rollIn);
    for (std::size_t i = 0; i < r.size(); ++i) {
        const bool staying = i >= L && i < L + 4;
        EXPECT_EQ(r[i].type, staying ? 'E' : 'D') << i;
    }
    // The one record buffer: roll-in records before the first band record
    // carry no band fields, roll-out records repeat the stay's.
    EXPECT_EQ(r[0].areaWidth, 0);
    EXPECT_EQ(r[L].ramp, 'B');
    // These are leftovers from the stay. They do no harm in a 'D' record, since the band fields
    // are read for type 'E' alone.
    EXPECT_EQ(r.back().areaWidth, 10);
    EXPECT_EQ(r.back().bandAlpha, 60);
}

// The tenth is rounded down before it is multiplied: 99 / 10 = 9, and fade record k after the
// first has 9 * (10 - k), so 81 follows 99 directly.
TEST(RollingRecords, NoStayWithFadeOutIsTheTenFadeRecords) {
    const Pictures p(30, 10);
    RollingStream s = streamOf(p, rolling::kRightToLeft, 100, 40);
    s.stay = 0;
    s.alpha = 99;  // a tenth is 9; the first fade record keeps the whole 99
    const RollCounts counts = rolling::rollCounts(s);
    const auto r = recordsOf(s);
    ASSERT_EQ(r.size(), static_cast<std::size_t>(counts.rollIn + 10));
    EXPECT_EQ(column(r, static_cast<std::size_t>(counts.rollIn), 10, &PicFrameRecord::alpha),
              (std::vector<int>{99, 81, 72, 63, 54, 45, 36, 27, 18, 9}));
    expectChain(r);
}

TEST(RollingRecords, EveryPhaseHasARecordSoTheChainEnds) {
    // A stop point outside the frame would give no roll-in or roll-out
    // records by the formulas; each phase keeps one.
    const Pictures p(30, 10);
    RollingStream s = streamOf(p, rolling::kRightToLeft, 100, 40);
    // Right of the 100 pixel frame, so the way from the edge to the stop point is negative. The
    // count is raised to 1.
    s.stopX = 500;
    s.rollOut = true;
    s.stay = 0;
    RollCounts counts = rolling::rollCounts(s);
    EXPECT_EQ(counts.rollIn, 1);
    // Far left of the frame, where the caption is already out of sight before it rolls out. One
    // roll-out record remains.
    s.stopX = -500;
    counts = rolling::rollCounts(s);
    EXPECT_EQ(counts.rollOut, 1);
    const auto r = recordsOf(s);
    EXPECT_EQ(r.size(), static_cast<std::size_t>(counts.total()));
    expectChain(r);
    // A single roll-out record takes the end of the fade, so the caption still finishes invisible.
    EXPECT_EQ(r.back().alpha, 0);
}

// ---- SavePIC ------------------------------------------------------------------------

namespace {

// Drives the whole way from a rendered dialog through OK to the stream file. A 64 x 32 frame and
// an 8 x 4 caption keep the expected bytes small enough to work out by hand; text fills caption
// columns 1 to 4.
class Writer : public RollingFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first. makeFrame then swaps in the small frame and shows the
        // dialog again on it.
        RollingFixture::SetUp();
        makeFrame(64, 32, 50);
        renderer_.width = 8;
        renderer_.height = 4;
    }
    std::vector<std::uint8_t> streamBytes() const {
        // Binary mode keeps bytes that look like line ends unchanged. A file that cannot be opened
        // gives an empty vector.
        std::ifstream in(common::handover::streamFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

}  // namespace

TEST_F(Writer, WritesTheRecordsThenEachBlockOnceAndAnnouncesTheStream) {
    state_.controls.bColor = rolling::kBandWhileStaying;
    state_.controls.bWidth = 5;
    state_.controls.bHeight = 3;
    state_.params.currentFrame = 0x100000007LL;  // the low 32 bits count
    render();
    ASSERT_TRUE(state_.captionReady);
    state_.btn_okClick();
    EXPECT_TRUE(boxTexts().empty());
    const common::PicCaptionResult& result = state_.result;
    EXPECT_EQ(result.produced, 1);
    EXPECT_EQ(result.startFrame, 7);
    // Built from the state after OK, so it uses the settings as OK left them.
    const RollingStream s = rolling::streamOf(state_);
    const std::int64_t n = rolling::rollCounts(s).total();
    EXPECT_EQ(result.totalFrames, n);
    EXPECT_EQ(platform::text::gbkToUtf8(common::captionText(result)), "滚动字幕");
    EXPECT_EQ(common::picturePathOf(result), common::handover::streamFile());

    const std::vector<std::uint8_t> bytes = streamBytes();
    // After the records come 96 bytes of caption, 32 of mask and 45 of band. The band's rows of 15
    // bytes are packed without padding.
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), 88 * n + 8 * 4 * 3 + 8 * 4 + 5 * 3 * 3);
    const std::size_t blocks = static_cast<std::size_t>(88 * n);
    // The caption image: the key from white text, then the text; its mask.
    EXPECT_EQ(bytes[blocks], 245);
    // Three bytes on is the second pixel, the first text column.
    EXPECT_EQ(bytes[blocks + 3], 200);
    EXPECT_EQ(bytes[blocks + 8 * 3 * 4 + 0], 0);  // mask row 0, column 0
    EXPECT_EQ(bytes[blocks + 8 * 3 * 4 + 1], 255);
    // Column 7 lies beyond the text, so its mask is 0 again.
    EXPECT_EQ(bytes[blocks + 8 * 3 * 4 + 7], 0);
    EXPECT_EQ(bytes.back(), 255);  // the white band
}

// A text of 255 bytes fits whole, but a longer one is cut to 254, one byte less than the most that
// fits.
TEST_F(Writer, TheCaptionTextIsKeptWholeUpTo255Bytes) {
    for (std::size_t length : {255u, 300u}) {
        state_.TiTleStringChange(std::string(length, 'c'));
        // Typing a new text withdraws OK, so each length needs its own render.
        state_.EffectClick();
        state_.btn_okClick();
        EXPECT_EQ(common::captionText(state_.result).size(), length == 255 ? 255u : 254u);
    }
}

// The fields are written directly and not through SettingChange, so OK stays available and has to
// correct them itself. In the 32 pixel high frame y = 400 becomes 32 - 5 = 27.
TEST_F(Writer, SettingsAreCheckedAgainBeforeWriting) {
    render();
    ASSERT_TRUE(state_.captionReady);
    state_.controls.runPixelValue = 0;
    state_.controls.x = -9;
    state_.controls.y = 400;
    state_.controls.timeValue = -3;
    state_.btn_okClick();
    ASSERT_EQ(state_.result.produced, 1);
    // A step of 0 must be replaced before the records are counted, as the counts divide by it.
    EXPECT_EQ(state_.controls.runPixelValue, 2);
    EXPECT_EQ(state_.controls.x, 5);
    EXPECT_EQ(state_.controls.y, 27);
    EXPECT_EQ(state_.controls.timeValue, 0);
}

TEST_F(Writer, AStreamPastTheEditorsRecordsIsRefused) {
    render();
    // The stay alone uses up the limit, so the roll-in and fade-out records push the total past
    // it.
    state_.controls.timeValue = 49999;
    state_.btn_okClick();
    EXPECT_EQ(state_.result.produced, 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{caption_plugin::kTooManyFramesText});
    EXPECT_FALSE(std::filesystem::exists(common::handover::streamFile()));

    // The longest stream that fits: 49,999 records in all.
    dialogs_.clear();
    const RollCounts counts = rolling::rollCounts(rolling::streamOf(state_));
    // The roll-in count does not depend on the stay, so counts taken with the refused value still
    // serve. The 10 are the fade-out records of the default ending.
    state_.controls.timeValue = static_cast<int>(49999 - counts.rollIn - 10);
    state_.btn_okClick();
    EXPECT_EQ(state_.result.produced, 1);
    EXPECT_EQ(state_.result.totalFrames, 49999);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Writer, AMissingTempFolderIsToldAndNothingIsProduced) {
    render();
    // Removed after the render, so the failure belongs to OK creating its file.
    std::filesystem::remove_all(folderGuard_.path() / "temp");
    state_.btn_okClick();
    EXPECT_EQ(state_.result.produced, 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"创建文件失败！"});
}

// Checks the writer against an independent reading: records are drawn from the file as the format
// defines them and compared with the preview that the dialog drew itself.
TEST_F(Writer, TheStreamReadsBackAndDrawsOntoAFrame) {
    // A caption with a shadow over a constant band, staying at (20, 10).
    prompt_.change = [](platform::gdi::Font&, engine::TAAEffect& effect) {
        effect.Shadow().SetEnabled(true);
        effect.Shadow().SetOffsetX(2);
        effect.Shadow().SetOffsetY(1);
        effect.Shadow().SetAlpha(50);
        effect.Shadow().SetColor(platform::gdi::rgb(0, 0, 255));
    };
    state_.controls.x = 20;
    state_.controls.y = 10;
    state_.controls.bColor = rolling::kBandWhileStaying;
    state_.controls.bColorStyle = 4;
    state_.controls.bx = 0;
    state_.controls.by = 20;
    state_.controls.bWidth = 64;
    state_.controls.bHeight = 4;
    state_.controls.bAlpha = 50;
    state_.controls.bColorShape = platform::gdi::rgb(0, 100, 0);
    render();
    ASSERT_TRUE(state_.captionReady);
    state_.btn_okClick();
    ASSERT_EQ(state_.result.produced, 1);

    common::FileStreamBytes file;
    ASSERT_TRUE(file.open(common::picturePathOf(state_.result)));
    const common::PictureStreamReader reader(file);
    std::vector<PicFrameRecord> records;
    ASSERT_TRUE(reader.readRecords(records));
    ASSERT_EQ(static_cast<std::int32_t>(records.size()), state_.result.totalFrames);
    const RollCounts counts = rolling::rollCounts(rolling::streamOf(state_));
    const PicFrameRecord& rolling = records[0];
    // The stay follows the roll-in, so its first record has the index rollIn.
    const PicFrameRecord& staying = records[static_cast<std::size_t>(counts.rollIn)];
    ASSERT_EQ(rolling.type, 'D');
    ASSERT_EQ(staying.type, 'E');

    // The first roll-in record: the caption at the right edge, cut off.
    Bitmap frame(64, 32, PixelFormat::Bgr24);
    frame.fill(50);
    // At x = 64 the caption begins just past the last column. Drawing must clip it completely and
    // leave the frame untouched.
    drawRecord(reader, rolling, frame);
    EXPECT_EQ(rolling.x, 64);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64 * 3; ++x) ASSERT_EQ(frame.row(y)[x], 50) << x << "," << y;

    // The stay: the same as the dialog's preview at the stop point.
    frame.fill(50);
    drawRecord(reader, staying, frame);
    EXPECT_EQ(frame.row(10)[21 * 3], (50 * 1 + 200 * 99) / 100);      // text through the mask
    EXPECT_EQ(frame.row(10)[27 * 3], 50);                             // the key stays out
    EXPECT_EQ(frame.row(21)[5 * 3 + 1], (50 * 50 + 100 * 50) / 100);  // the band's green
    // Comparing the whole frame also catches a shadow, band or caption that is a pixel off, which
    // the single samples above could miss.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64 * 3; ++x)
            ASSERT_EQ(frame.row(y)[x], state_.pictures.preview.row(y)[x]) << x << "," << y;
    // The shadow, right of and below the text: blue at half opacity.
    EXPECT_EQ(frame.row(14)[26 * 3], 50 + (255 - 50) * 127 / 256);
}
