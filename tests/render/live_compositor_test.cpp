// The live table and its compositor without a window: titles drawn on
// their frames in synthetic samples, the counter, the load's checks and
// messages, and which working pictures are read again.
#include <thread>

#include "common/kernels/kernels.h"
#include "common/kernels/reference.h"
#include "editor/render/live_compositor.h"
#include "render/live_fixture.h"

namespace render_tests {
namespace {

// Used twice and it has to agree: draw() stamps sample n with n * kFrameTime, and arm() gives
// InitTiTle the same length, so frame 6 is the sample at 2400000 and counter() must read 6 there.
constexpr std::int64_t kFrameTime = 400000;

// Adds the compositor and one sample to the document fixture. Tests store titles first, then
// arm(), then draw(); a title added later needs another load to show.
class LiveCompositorTest : public LiveDocumentTest {
protected:
    // Draws frame `n` (a grey 64 x 48 sample) and keeps it.
    const Bitmap& draw(int n) {
        // The sample is made grey again before each compose, so a pixel that is not grey was drawn
        // by this call. The returned reference is to sample_, which the next draw() overwrites:
        // keep a copy to compare two frames.
        sample_.reset(64, 48, PixelFormat::Bgr24);
        sample_.fill(128);
        compositor.compose(sample_.view(), n * kFrameTime);
        return sample_;
    }
    Rgb at(int x, int y) const { return pixelAt(sample_.view(), x, y); }
    // Switches on only after a successful load, so a test of a refused load leaves the switch as
    // it was.
    bool arm() {
        const bool armed = compositor.InitTiTle(document, kFrameTime);
        if (armed) compositor.switchOn();
        return armed;
    }

    render::LiveCompositor compositor;
    Bitmap sample_;
};

// What frame `frame` shows: record `record` of a title of `colour`, or none.
struct Expect {
    int frame;
    std::optional<Rgb> colour;
    // Counted from 0 within its title; not read when `colour` is empty.
    int record;
};

TEST_F(LiveCompositorTest, TitlesAreOnTheirFramesAndTheLogoOnEvery) {
    addTitle(0, solidTitle(3, kRed));    // from frame 0
    addTitle(5, solidTitle(1, kGreen));  // one frame
    addTitle(6, solidTitle(2, kBlue));   // right after it
    // The logo covers columns 50 to 53 and rows 40 to 43. Its corner (50, 40) has the key colour,
    // which is why the checks below look at (51, 41).
    writeLogo(logoPlan(50, 40, kYellow));
    ASSERT_TRUE(arm());
    // 3 + 1 + 2 title records; the logo's record is not counted.
    EXPECT_EQ(compositor.loaded(), 6);
    EXPECT_TRUE(compositor.logoLoaded());

    const std::vector<Expect> playback = {
        {0, kRed, 0},   {1, kRed, 1},  {2, kRed, 2},  {3, {}, 0}, {4, {}, 0},
        {5, kGreen, 0}, {6, kBlue, 0}, {7, kBlue, 1}, {8, {}, 0}, {9, {}, 0},
    };
    // In playback order, then reached by seeks and steps in any order.
    std::vector<Expect> order = playback;
    // Covers a jump back, a jump into an empty stretch and the same frame twice. The list must end
    // with 2, since the stopFrame() check after the loop expects it.
    for (int f : {6, 1, 5, 9, 7, 0, 0, 2}) order.push_back(playback[static_cast<std::size_t>(f)]);
    for (const Expect& e : order) {
        SCOPED_TRACE(e.frame);
        draw(e.frame);
        EXPECT_EQ(compositor.counter(), e.frame);
        // Checked on every frame, with or without a title. The blend gives (128 + 99 * 255) / 100
        // = 253 for red and green and 128 / 100 = 1 for blue.
        EXPECT_EQ(at(51, 41), blended(kYellow, kGrey));
        if (e.colour) {
            // Record i covers columns 2 + i .. 7 + i: its last column is
            // coloured, the next one is not.
            EXPECT_EQ(at(7 + e.record, 5), blended(*e.colour, kGrey));
            EXPECT_EQ(at(8 + e.record, 5), kGrey);
        } else {
            // Column 5 lies inside all three records of the red title (2 to 7, 3 to 8, 4 to 9) and
            // both blue ones, so a title left on too long would show here.
            EXPECT_EQ(at(5, 5), kGrey);
        }
    }
    // The transport's hooks: the stop frame is the frame drawn last.
    EXPECT_EQ(compositor.stopFrame(), 2);
    // Sets the stop frame without a sample being drawn, even far behind the last title.
    compositor.toEnd(250);
    EXPECT_EQ(compositor.stopFrame(), 250);
    compositor.restart();
    EXPECT_EQ(compositor.counter(), 0);
    EXPECT_EQ(compositor.next(), 1);
    draw(0);
    EXPECT_EQ(at(4, 4), blended(kRed, kGrey));

    // Disarmed: the logo goes on, the titles stop; off: nothing at all.
    compositor.clearArmed();
    EXPECT_EQ(compositor.stopFrame(), std::nullopt);
    // Frame 1 would show the red title's second record over (4, 4) if the table were still armed.
    draw(1);
    EXPECT_EQ(at(4, 4), kGrey);
    EXPECT_EQ(at(51, 41), blended(kYellow, kGrey));
    compositor.switchOff();
    draw(1);
    EXPECT_EQ(at(51, 41), kGrey);
}

TEST_F(LiveCompositorTest, AfterTheLastEntryNextReturnsToTheFirst) {
    addTitle(2, solidTitle(2, kRed));
    addTitle(4, solidTitle(1, kGreen));
    ASSERT_TRUE(arm());
    // Frames 2 and 3 use up the first title's two records. next() counts records over the whole
    // table from 1, so it then names record 3, the green title's only one.
    for (int f = 0; f <= 3; ++f) draw(f);
    EXPECT_EQ(compositor.next(), 3);
    draw(4);
    EXPECT_EQ(compositor.next(), 1);
    // A frame behind the last title leaves next() at the first record.
    draw(5);
    EXPECT_EQ(compositor.next(), 1);
}

TEST_F(LiveCompositorTest, ALogoOnlyDocumentShowsOnlyTheLogo) {
    StreamPlan logo = logoPlan(10, 10, kYellow);
    writeLogo(logo);
    document.forget();
    document.setBasePath(base());  // as opening a lone .Log leaves it
    ASSERT_TRUE(arm());
    // Only a notice: the load above succeeded, unlike the two below, which show a message and
    // fail.
    EXPECT_EQ(texts(), std::vector<std::string>{"没有字幕内容，只有Logo标志！"});
    EXPECT_EQ(compositor.loaded(), 0);
    draw(0);
    EXPECT_EQ(at(11, 11), blended(kYellow, kGrey));
    EXPECT_EQ(at(10, 10), kGrey);  // the logo's key colour

    // texts() returns every box since the last clear, so each step starts with an empty list.
    dialogs.clear();
    std::filesystem::remove(std::filesystem::path(base()) += ".Log");
    EXPECT_FALSE(arm());
    EXPECT_EQ(texts(), std::vector<std::string>{"没有字幕内容，请打开字幕文件！"});

    dialogs.clear();
    // Only the record claims this width; the blocks in the file stay 4 x 4. A logo that is there
    // but cannot be used gets a different message from a missing one.
    logo.records[0].width = 20000;
    writeLogo(logo);
    EXPECT_FALSE(arm());
    EXPECT_EQ(texts(), std::vector<std::string>{"打开Logo文件出错"});
}

TEST_F(LiveCompositorTest, TheTableHoldsFortyNineThousandNineHundredNinetyNineRecords) {
    StreamPlan big;
    big.blocks = {solidPicture(1, 1, kRed), filledMask(1, 1, 255)};
    // The count must be set before plainRecord() runs, because the blocks start behind the
    // records: 49,998 * 88 = 4,399,824 is the picture's offset. All records share the two
    // one-pixel blocks, which keeps the store small.
    big.records.resize(49'998);
    for (auto& r : big.records) r = plainRecord('A', big, 0, 1, 0, 0);
    addTitle(0, big);
    addTitle(60'000, solidTitle(1, kGreen));
    ASSERT_TRUE(arm());
    EXPECT_EQ(compositor.loaded(), 49'999);
    // The green record is the last the table has room for; drawing it shows that the final place
    // is usable as well as counted.
    draw(60'000);
    EXPECT_EQ(at(4, 4), blended(kGreen, kGrey));

    compositor.switchOff();
    // Brings the total to 50,000, one more than fits.
    addTitle(70'000, solidTitle(1, kBlue));
    EXPECT_FALSE(compositor.InitTiTle(document, kFrameTime));
    // Exactly one box: the full but fitting load before this one showed none.
    EXPECT_EQ(texts(),
              std::vector<std::string>{"为了不浪费内存本程序预留空间不足，请同作者联系！"});
    // The refused load leaves an empty table, not the 49,999 records loaded before.
    EXPECT_EQ(compositor.loaded(), 0);
    EXPECT_FALSE(compositor.armed());
}

TEST_F(LiveCompositorTest, ADamagedTitleIsRefusedWithItsNumber) {
    using common::PicFrameRecord;
    // Title 2 takes 3 * 88 = 264 bytes of records, 108 of picture and 36 of mask, 408 in all. A
    // mask at 264 + 140 = 404 would end at 440, beyond that. The last case links the final record
    // back to the second, at 88, where -1 belongs.
    struct Case {
        const char* name;
        std::size_t field;   // offset in the record
        // The 0 of the imageOffset case is not written: the loop works that offset out from where
        // title 3 lies.
        std::int32_t value;  // relative to the title's block where marked
        bool relative;
        // Counted from 0, so 1 is the title's second record.
        int record;  // of title 2
    } cases[] = {
        {"a side above 16384", offsetof(PicFrameRecord, width), 16385, false, 1},
        {"an image in the next title's block", offsetof(PicFrameRecord, imageOffset), 0, false, 0},
        {"a mask past the block's end", offsetof(PicFrameRecord, maskOffset), 3 * 88 + 140, true,
         2},
        {"a chain that ends early", offsetof(PicFrameRecord, next), -1, false, 1},
        {"a chain that goes on", offsetof(PicFrameRecord, next), 88, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The patch changes the store on disk, so each case needs new files.
        freshDocument();
        dialogs.clear();
        addTitle(0, solidTitle(2, kRed));
        addTitle(10, solidTitle(3, kGreen));
        addTitle(20, solidTitle(1, kBlue));
        // Title 2's image offset pointing at title 3's block is inside the
        // store, but outside its own block.
        const std::int32_t value =
            c.field == offsetof(PicFrameRecord, imageOffset) && !c.relative
                ? static_cast<std::int32_t>(titleOffset(3) - titleOffset(2) + 88)
                : c.value;
        // Offset of the title, then of the record, then of the field: record 1 starts 88 bytes
        // into title 2. Each patched field is four bytes wide.
        patchStore(titleOffset(2) + c.record * 88 + static_cast<std::int64_t>(c.field), &value, 4);
        EXPECT_FALSE(arm());
        EXPECT_EQ(texts(), std::vector<std::string>{"第2条字幕的图片数据已被破坏，不能实时显示！"});
        EXPECT_FALSE(compositor.armed());
        // Title 1 is intact, yet its records are not kept either: one damaged title refuses the
        // whole load.
        EXPECT_EQ(compositor.loaded(), 0);
    }
}

// Two records of one title sharing their blocks: the second must come out
// as it does on its own, whatever the first did to the working pictures.
TEST_F(LiveCompositorTest, AWorkingPictureIsReadAgainUnlessItHoldsTheSameBlockUnchanged) {
    StreamPlan plan;
    Bitmap picture(8, 4, PixelFormat::Bgr24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Blue grows with x and green with y, so no two pixels are equal and a moved area
            // cannot go unnoticed.
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(20 * x + 1);
            p[1] = static_cast<std::uint8_t>(40 * y + 1);
            p[2] = 200;
        }
    Bitmap mask(8, 4, PixelFormat::Gray8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) mask.row(y)[x] = static_cast<std::uint8_t>(x < 4 ? 255 : 90);
    plan.blocks = {picture, mask, solidPicture(8, 4, kBlue), filledMask(8, 4, 255)};
    // Fixes the record count before any offset is taken: block 0 is at 176, the mask at 272 and
    // the blue picture at 304.
    plan.records.resize(2);
    const struct {
        const char* name;
        char firstType;
        char firstSubKind;
    } cases[] = {{"B leaves the mask unread", 'B', 0},
                 {"F moves inside the image and mask", 'F', 'A'},
                 {"G wipes the image", 'G', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::PicFrameRecord first = plainRecord(c.firstType, plan, 0, 1, 10, 10);
        first.subKind = c.firstSubKind;
        first.pointX = 0;  // F: move to (0, 0) from (2, 1); G: wipe from (0, 0)
        first.pointY = 0;
        // Source x in the low 16 bits, y in the high 16.
        first.packedSource = 2 | (1 << 16);
        first.areaWidth = 3;
        first.areaHeight = 2;
        first.shadowWidth = 5;  // G's wipe
        first.shadowHeight = 3;
        first.secondOffset = plan.blockOffset(2);
        plan.records = {first, plainRecord('A', plan, 0, 1, 10, 10)};

        // Alone: a fresh load, drawn at the second record's frame.
        freshDocument();
        addTitle(0, plan);
        ASSERT_TRUE(arm());
        // A copy, since draw() reuses its sample. The arm() after it loads the table anew, so that
        // the next two draws run the records in order.
        const Bitmap alone = draw(1);
        ASSERT_TRUE(arm());
        draw(0);
        const Bitmap afterFirst = draw(1);
        for (int y = 10; y < 14; ++y)
            for (int x = 10; x < 18; ++x)
                ASSERT_EQ(pixelAt(afterFirst.view(), x, y), pixelAt(alone.view(), x, y))
                    << x << ", " << y;
        compositor.switchOff();
    }
}

// Each type letter reaches its kernels with the record's fields: checked
// against the plain kernels on the same blocks.
TEST_F(LiveCompositorTest, EveryTypeDrawsThroughItsKernels) {
    namespace ref = common::kernels::reference;
    StreamPlan plan;
    Bitmap image(10, 6, PixelFormat::Bgr24), second(10, 6, PixelFormat::Bgr24),
        band(20, 5, PixelFormat::Bgr24);
    Bitmap mask(10, 6, PixelFormat::Gray8), shadow(12, 8, PixelFormat::Gray8);
    // The loop spans the largest width and height, 20 x 8; the conditions inside keep each picture
    // within its own size.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) {
            if (x < 10 && y < 6) {
                std::uint8_t* p = image.row(y) + 3 * x;
                p[0] = static_cast<std::uint8_t>(x * 25);
                p[1] = static_cast<std::uint8_t>(y * 40);
                p[2] = 180;
                std::uint8_t* q = second.row(y) + 3 * x;
                q[0] = 30;
                q[1] = static_cast<std::uint8_t>(x * 20);
                q[2] = static_cast<std::uint8_t>(y * 30);
                mask.row(y)[x] = static_cast<std::uint8_t>(x * 28);
            }
            if (x < 12) shadow.row(y)[x] = static_cast<std::uint8_t>(y * 36);
            if (y < 5) {
                std::uint8_t* b = band.row(y) + 3 * x;
                b[0] = b[1] = static_cast<std::uint8_t>(x * 12);
                b[2] = 90;
            }
        }
    plan.blocks = {image, mask, shadow, second, band};
    plan.records.resize(1);
    struct Case {
        char type, subKind, ramp, edge;
    } cases[] = {{'A', 0, 0, 0},     {'B', 0, 0, 0},     {'C', 0, 0, 0},       {'D', 'A', 0, 'A'},
                 {'D', 'B', 0, 'A'}, {'D', 'C', 0, 'B'}, {'E', 'A', 'B', 'A'}, {'E', 'C', 'D', 'A'},
                 {'F', 'A', 0, 0},   {'F', 'B', 0, 0},   {'F', 'C', 0, 0},     {'G', 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + (c.subKind ? std::string(1, c.subKind) : ""));
        common::PicFrameRecord r = plainRecord(c.type, plan, 0, 1, 1, 3);
        r.subKind = c.subKind;
        r.alpha = 80;
        r.shadowWidth = 12;
        r.shadowHeight = 8;
        r.shadowMaskOffset = plan.blockOffset(2);
        r.shadowColour = 0x00336699;
        r.shadowX = 2;
        r.shadowY = -1;
        r.shadowOpacity = 70;
        r.bandAlpha = 60;
        r.fadeAxis = 0;
        r.edgeFade = c.edge;
        r.ramp = c.ramp;
        r.pointX = c.type == 'E' ? 0 : 2;
        r.pointY = c.type == 'E' ? 30 : 1;
        r.packedSource = 5 | (2 << 16);
        r.areaWidth = c.type == 'E' ? 20 : 3;
        r.areaHeight = c.type == 'E' ? 5 : 2;
        // One field serves two purposes: the band for E, the second picture for the others.
        r.secondOffset = plan.blockOffset(c.type == 'E' ? 4 : 3);
        // G takes the size of its wipe from the shadow fields, so the 12 x 8 set above is
        // replaced.
        if (c.type == 'G') {
            r.shadowWidth = 4;
            r.shadowHeight = 3;
        }
        plan.records = {r};

        freshDocument();
        addTitle(0, plan);
        ASSERT_TRUE(arm());
        const Bitmap drawn = draw(0);

        Bitmap expected(64, 48, PixelFormat::Bgr24);
        expected.fill(128);
        // Copies, because the F and G steps below change the pictures they work on and the next
        // case needs the originals.
        Bitmap img = image, msk = mask, shd = shadow;
        const common::kernels::Point at{r.x, r.y};
        // The two percentages multiply: 80 * 70 / 100 = 56.
        const auto op = static_cast<std::uint8_t>(r.alpha * r.shadowOpacity / 100);
        auto plain = [&](char kind) {
            if (kind == 'A') ref::Blend(img.view(), expected.view(), msk.view(), at, r.alpha);
            if (kind == 'B') ref::WriteBmp(img.view(), expected.view(), at, r.alpha);
            if (kind == 'C') {
                // The shadow goes first, so that the picture lies over it.
                ref::BlendShadow(r.shadowX, r.shadowY, r.shadowColour, op, shd.view(),
                                 expected.view(), at);
                ref::Blend(img.view(), expected.view(), msk.view(), at, r.alpha);
            }
        };
        switch (c.type) {
            case 'E':
                ref::WriteBaseBMP(band.view(), expected.view(), {r.pointX, r.pointY}, r.ramp,
                                  r.bandAlpha);
                // E is D with a band beneath: the band must be drawn before the picture.
                [[fallthrough]];
            case 'D':
                if (c.subKind == 'B')
                    ref::WriteBmpEx(img.view(), expected.view(), at, r.alpha, 0, c.edge);
                if (c.subKind == 'C')
                    ref::BlendShadowEx(r.shadowX, r.shadowY, r.shadowColour, op, shd.view(),
                                       expected.view(), at, 0, c.edge);
                if (c.subKind == 'A' || c.subKind == 'C')
                    ref::BlendEx(img.view(), expected.view(), msk.view(), at, r.alpha, 0, c.edge);
                break;
            case 'F':
                // Changes img and msk in place, so it has to run before plain() draws them.
                common::kernels::Copy_F(r, img.view(), msk.view(), shd.view());
                plain(c.subKind);
                break;
            case 'G':
                common::kernels::PICCopy(img.view(), second.view(), {2, 1}, 4, 3);
                plain('A');
                break;
            default:
                plain(c.type);
        }
        // Whole rows are compared byte for byte, so a pixel drawn outside the title fails too.
        for (int y = 0; y < 48; ++y)
            ASSERT_EQ(std::memcmp(drawn.row(y), expected.row(y), 64 * 3), 0) << "row " << y;
        compositor.switchOff();
    }
}

// The UI thread loads, switches and disarms while a streaming thread draws.
TEST_F(LiveCompositorTest, TheUiThreadChangesTheTableWhileSamplesAreDrawn) {
    addTitle(0, solidTitle(3, kRed));
    addTitle(4, solidTitle(2, kGreen));
    std::atomic<bool> stop{false};
    std::thread streaming([&] {
        Bitmap frame(64, 48, PixelFormat::Bgr24);
        // Frames 0 to 7 run through both titles and the empty frames 3, 6 and 7. The thread draws
        // on a bitmap of its own, as sample_ belongs to the test's thread.
        for (int n = 0; !stop; n = (n + 1) % 8) compositor.compose(frame.view(), n * kFrameTime);
    });
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(arm());
        compositor.restart();
        compositor.clearArmed();
        compositor.switchOff();
        // Rounds 0, 10, 20 and 30, each with the table disarmed and switched off but samples still
        // arriving.
        if (round % 10 == 0) {
            // The document is closed and opened again under the samples.
            document.CheckAndSaveFile();
            document.forget();
            document.setNamed(base());
            ASSERT_TRUE(document.OpenCaptionFile());
        }
    }
    // The thread uses `stop` and the compositor by reference, so it must be joined before either
    // goes out of scope.
    stop = true;
    streaming.join();
}

}  // namespace
}  // namespace render_tests
