// The caption drawn with the text-effect engine: the line pictures' layout,
// a rendered title against reference pictures, and the wipe on the frames
// of its stream, column by column.

#include <cmath>

#include "common/handover_files.h"
#include "compose.h"
#include "karaoke_test_support.h"
#include "platform/gdi/qt_image.h"
#include "plugins/karaoke/karaoke_renderer.h"
#include "plugins/karaoke/karaoke_writer.h"
#include "tests/support/reference_picture.h"

using namespace karaoke_test;
using platform::gdi::Bitmap;

namespace {

const std::uint8_t kBackground[3] = {80, 60, 40};  // blue, green, red

// The state keeps the fixture's BlockRenderer, which passes both draw calls on once its engine
// pointer is set; so real pictures are drawn without building the state anew, and the run counters
// still count.
class Render : public KaraokeFixture {
protected:
    void SetUp() override {
        KaraokeFixture::SetUp();
        renderer_.engine = &engine_;
        // The base class has already shown a patterned 720 x 576 frame. This replaces it with a
        // small frame of one colour, and makeFrame runs FormShow again so that the state takes it
        // up.
        makeFrame(320, 120, kBackground);
    }
    // Order matters: a line must be chosen before there are characters to draw, and the sung pass
    // builds on the unsung one. Nothing is checked here, so callers assert captionReady
    // afterwards.
    void render(const std::vector<std::string>& lyrics, int line = 0) {
        readLyrics(lyrics);
        state_.SingWordClick(line);
        state_.EffectClick();
        state_.EndEffectClick();
    }
    // Columns of a mask row range that hold coverage.
    static std::pair<int, int> coveredColumns(const Bitmap& mask, int firstRow, int rows) {
        // A range without coverage comes back as first = width and last = -1, so first is then
        // greater than last.
        int first = mask.width(), last = -1;
        for (int y = firstRow; y < firstRow + rows; ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.row(y)[x]) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    karaoke::KaraokeEngineRenderer engine_;
};

void expectLikeReference(const Bitmap& picture, const char* name) {
    test_support::expectLikeReference(platform::gdi::toQImage(picture.view()),
                                      std::string(VELLUMINAR_KARAOKE_REF_DIR) + "/" + name);
}

}  // namespace

TEST_F(Render, ASingleLineIsAsWideAsItsCharactersAndAsHighAsTheTallest) {
    render({"卡拉OK"});
    ASSERT_TRUE(state_.captionReady);
    const karaoke::KaraokePictures& p = state_.pictures;
    int sum = 0, d = 0;
    for (int k = 1; k <= 4; ++k) {
        EXPECT_GT(state_.glyphSizes[k].width, 0) << k;
        sum += state_.glyphSizes[k].width;
        d = std::max(d, state_.glyphSizes[k].height);
    }
    EXPECT_GT(state_.glyphSizes[1].width, state_.glyphSizes[3].width);  // 卡 wider than O
    EXPECT_EQ(p.unsung.width(), sum);
    EXPECT_EQ(p.unsung.height(), d);
    EXPECT_EQ(p.sung.width(), sum);
    EXPECT_EQ(p.lineMask.width(), sum);
    // Each character's coverage lies in its own columns.
    int x = 0;
    // x is the running sum of the widths before character k, so the count covers just the strip
    // that belongs to that character.
    for (int k = 1; k <= 4; ++k) {
        int covered = 0;
        for (int y = 0; y < d; ++y)
            for (int c = x; c < x + state_.glyphSizes[k].width; ++c)
                covered += p.lineMask.row(y)[c] > 0;
        EXPECT_GT(covered, 10) << k;
        x += state_.glyphSizes[k].width;
    }
    // The background is the button face, the text red before and blue after.
    const std::uint8_t* corner = p.unsung.row(0);
    EXPECT_EQ(corner[0], corner[1]);
    EXPECT_EQ(p.unsung.row(0)[0], p.sung.row(0)[0]);
}

TEST_F(Render, ADoubleLinePutsLineTwoAtTheRightAndLineThreeInItsOwnPicture) {
    // Double-line mode goes first: in single-line mode the block stores the margins as 0.
    state_.RowGroupClick(1);
    state_.PLeftChange(10);
    state_.PRightChange(20);
    render({"一二", "三四", "五"});
    ASSERT_TRUE(state_.captionReady);
    const karaoke::KaraokePictures& p = state_.pictures;
    const int d = state_.glyphSizes[1].height, row = state_.controls.rowSpacing;
    EXPECT_EQ(p.unsung.width(), 320 - 10 - 20);
    EXPECT_EQ(p.unsung.height(), row + 2 * d);
    EXPECT_EQ(p.thirdLine.width(), 290);
    EXPECT_EQ(p.thirdLine.height(), d);
    const int line1 = state_.glyphSizes[1].width + state_.glyphSizes[2].width;
    const int line2 = state_.glyphSizes[3].width + state_.glyphSizes[4].width;
    const auto [first1, last1] = coveredColumns(p.lineMask, 0, d);
    EXPECT_GE(first1, 0);
    EXPECT_LT(last1, line1);
    const auto [first2, last2] = coveredColumns(p.lineMask, d + row, d);
    // Line two ends at the right edge, so its leftmost coverage can start no earlier than 290
    // minus its two glyph widths.
    EXPECT_GE(first2, 290 - line2);
    EXPECT_LT(last2, 290);
    const auto [first3, last3] = coveredColumns(p.thirdLineMask, 0, d);
    EXPECT_LT(last3, state_.glyphSizes[5].width);
    EXPECT_GE(first3, 0);
}

TEST_F(Render, ATitleAgainstItsReferencePictures) {
    prompt_.change = [](platform::gdi::Font&, engine::TAAEffect& effect) {
        effect.Path().SetEnabled(true);
        effect.Path().SetWidth(6);
        effect.Path().SetColor(platform::gdi::rgb(250, 250, 250));
    };
    state_.Y_ValueChange(40);
    readLyrics({"卡拉OK字幕"});
    state_.SingWordClick(0);
    state_.EffectClick();
    // The preview shows the latest pass, so this comparison has to come before the sung pass
    // replaces it.
    expectLikeReference(state_.pictures.preview, "unsung.png");
    state_.EndEffectClick();
    expectLikeReference(state_.pictures.preview, "sung.png");
}

// Begin 10, wipe from 12, 卡 over 4 frames and 拉 over 3, stop 2: on each
// frame the caption shows the sung picture left of the wipe's column and
// the unsung one from it on.
TEST_F(Render, TheWipesColumnOnEachFrameFollowsTheTiming) {
    state_.Y_ValueChange(50);
    render({"卡拉"});
    ASSERT_TRUE(state_.captionReady);
    state_.BeginFrameChange(10);
    state_.FirstGOChange(12);
    state_.StopFrameChange(2);
    // CharListClick picks the character that longChange then sets. Its index starts at 0 while
    // glyphSizes starts at 1, so index 0 goes with glyphSizes[1].
    state_.CharListClick(0);
    state_.longChange(4);
    state_.CharListClick(1);
    state_.longChange(3);
    state_.EffectClick();
    state_.EndEffectClick();
    state_.btn_okClick();
    ASSERT_EQ(state_.result.produced, 1);
    ASSERT_EQ(state_.result.startFrame, 10);
    // Two frames from the begin to the wipe, four and three for the characters and two of stop
    // make 11 frames, numbered 10 to 20.
    ASSERT_EQ(state_.result.totalFrames, 2 + 4 + 3 + 2);

    common::FileStreamBytes bytes;
    ASSERT_TRUE(bytes.open(common::handover::streamFile()));
    const common::PictureStreamReader reader(bytes);
    std::vector<common::PicFrameRecord> records;
    ASSERT_TRUE(reader.readRecords(records));
    ASSERT_EQ(records.size(), 11u);

    const Bitmap& frame = state_.pictures.frame;
    const karaoke::KaraokePictures& p = state_.pictures;
    const int x0 = (320 - p.unsung.width()) / 2, y0 = state_.controls.y;
    // The expected colours are built without the stream: one copy of the frame gets the whole
    // unsung caption, the other the whole sung one, both through the same mask and centred across
    // the 320 pixels.
    Bitmap unsungFrame = frame, sungFrame = frame;
    common::kernels::Blend(p.unsung.view(), unsungFrame.view(), p.lineMask.view(), {x0, y0}, 100);
    common::kernels::Blend(p.sung.view(), sungFrame.view(), p.lineMask.view(), {x0, y0}, 100);

    const int w1 = state_.glyphSizes[1].width, w2 = state_.glyphSizes[2].width;
    // The sung width on video frames 10..20, from the timing by hand.
    std::vector<int> sungWidth = {0, 0};
    // v starts at 1, so frame 12 already shows the first quarter of the character as sung.
    // nearbyint rounds halves to even in the default mode: with w1 = 30, v = 1 gives 7.5 and so 8,
    // while v = 3 gives 22.5 and so 22.
    for (int v = 1; v <= 4; ++v)
        sungWidth.push_back(static_cast<int>(std::nearbyint(v * w1 / 4.0)));
    for (int v = 1; v <= 3; ++v)
        sungWidth.push_back(w1 + static_cast<int>(std::nearbyint(v * w2 / 3.0)));
    sungWidth.push_back(w1 + w2);
    sungWidth.push_back(w1 + w2);

    const auto sameColumn = [&](const Bitmap& a, const Bitmap& b, int x) {
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.row(y) + 3 * x, b.row(y) + 3 * x, 3) != 0) return false;
        return true;
    };
    for (int frameNumber : {10, 12, 13, 14, 15, 16, 18, 20}) {
        const int g = frameNumber - 10;
        // Each record is drawn on a fresh copy of the frame, so it has to hold the whole caption
        // and not just a change from the record before.
        Bitmap shown = frame;
        drawRecord(reader, records[static_cast<std::size_t>(g)], shown);
        const int edge = x0 + sungWidth[static_cast<std::size_t>(g)];
        for (int x = x0; x < x0 + p.unsung.width(); ++x) {
            // The edge column itself is the first unsung one; with a sung width of 0 no column is
            // expected to be sung.
            const Bitmap& expected = x < edge ? sungFrame : unsungFrame;
            ASSERT_TRUE(sameColumn(shown, expected, x))
                << "frame " << frameNumber << " column " << x - x0 << " (edge " << edge - x0 << ")";
        }
    }
}

TEST_F(Render, ACaptionTooWideForAStreamIsRefusedWithAMessage) {
    prompt_.change = [](platform::gdi::Font& font, engine::TAAEffect&) { font.setSizePoints(150); };
    std::string line;
    // 100 characters stay under the 149 that a line may keep, so it is the width at 150 points
    // that leads to the refusal.
    for (int i = 0; i < 100; ++i) line += "字";
    readLyrics({line});
    state_.SingWordClick(0);
    dialogs_.clear();
    state_.EffectClick();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{karaoke::kCaptionTooLargeText});
    EXPECT_FALSE(state_.enables.endEffect);
    EXPECT_FALSE(state_.captionReady);
}

TEST_F(Render, AShadowOnOneAppearanceOnlyKeepsTheLayoutAndTheMaskOnTheText) {
    int pass = 0;
    prompt_.change = [&](platform::gdi::Font&, engine::TAAEffect& effect) {
        // The unsung text drawn right and down of a shadow at its top left.
        effect.Shadow().SetEnabled(++pass == 1);
        effect.Shadow().SetOffsetX(-4);
        effect.Shadow().SetOffsetY(-4);
    };
    render({"卡拉"});
    ASSERT_TRUE(state_.captionReady);
    const karaoke::KaraokePictures& p = state_.pictures;
    // Both pictures share lineMask and the wipe's columns, so the sung one must keep the unsung
    // size although it has no shadow of its own.
    EXPECT_EQ(p.sung.width(), p.unsung.width());
    EXPECT_EQ(p.sung.height(), p.unsung.height());
    // The coverage lies where the text was drawn, 4 pixels in from the
    // shadow's corner.
    int firstRow = p.lineMask.height(), firstColumn = p.lineMask.width();
    for (int y = 0; y < p.lineMask.height(); ++y)
        for (int x = 0; x < p.lineMask.width(); ++x)
            if (p.lineMask.row(y)[x]) {
                firstRow = std::min(firstRow, y);
                firstColumn = std::min(firstColumn, x);
            }
    EXPECT_GE(firstRow, 4);
    EXPECT_GE(firstColumn, 4);
    state_.StopFrameChange(1);
    state_.btn_okClick();
    EXPECT_EQ(state_.result.produced, 1);
}
