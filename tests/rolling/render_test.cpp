// The caption drawn with the text-effect engine: the picture's size with
// the shadow offsets, the masks lying on the drawn text for shadows either
// way, the stroke merged into the mask, and a rendered caption against a
// reference picture.

#include <algorithm>

#include "platform/gdi/qt_image.h"
#include "plugins/rolling/rolling_renderer.h"
#include "rolling_test_support.h"
#include "tests/support/reference_picture.h"

using namespace rolling_test;
using platform::gdi::rgb;

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool empty() const { return right < 0; }
};

Box coverageOf(const Bitmap& mask, std::uint8_t atLeast = 1) {
    Box box;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.row(y)[x] >= atLeast) box.add(x, y);
    return box;
}

int countOf(const Bitmap& mask) {
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) n += mask.row(y)[x] > 0;
    return n;
}

// The caption picture's pixel (x, y) is its key colour (its top-left pixel).
bool isKey(const rolling::RollingPictures& p, int x, int y) {
    return std::equal(p.caption.row(y) + 3 * x, p.caption.row(y) + 3 * x + 3, p.caption.row(0));
}

class Render : public RollingFixture {
protected:
    void SetUp() override {
        renderer_.engine = &engine_;
        makeFrame(320, 120, 90);
        effect_ = [](engine::TAAEffect&) {};
        prompt_.change = [this](platform::gdi::Font& font, engine::TAAEffect& effect) {
            font.color = rgb(250, 220, 40);
            effect_(effect);
        };
    }
    void withShadow(int offsetX, int offsetY) {
        effect_ = [offsetX, offsetY](engine::TAAEffect& e) {
            e.Shadow().SetEnabled(true);
            e.Shadow().SetBlur(0);
            e.Shadow().SetOffsetX(offsetX);
            e.Shadow().SetOffsetY(offsetY);
        };
    }
    // Every fully covered pixel of the text mask shows drawn text, not the
    // key: the mask lies on the text.
    void expectMaskOnText() {
        const rolling::RollingPictures& p = state_.pictures;
        int checked = 0;
        for (int y = 0; y < p.caption.height(); ++y)
            for (int x = 0; x < p.caption.width(); ++x)
                if (p.textMask.row(y)[x] >= 250) {
                    ASSERT_FALSE(isKey(p, x, y)) << x << "," << y;
                    ++checked;
                }
        EXPECT_GT(checked, 50);
    }

    rolling::EngineRollingRenderer engine_;
    std::function<void(engine::TAAEffect&)> effect_;
};

}  // namespace

TEST_F(Render, ThePictureTakesTheShadowOffsetsAndTheMasksItsSize) {
    render("Pellucor 滚动");
    ASSERT_TRUE(state_.captionReady);
    const int plainWidth = state_.pictures.caption.width();
    const int plainHeight = state_.pictures.caption.height();
    expectMaskOnText();
    EXPECT_TRUE(state_.pictures.shadowMask.empty());

    withShadow(-3, 2);
    render("Pellucor 滚动");
    ASSERT_TRUE(state_.captionReady);
    const rolling::RollingPictures& p = state_.pictures;
    EXPECT_EQ(p.caption.width(), plainWidth + 3);
    EXPECT_EQ(p.caption.height(), plainHeight + 2);
    EXPECT_EQ(p.textMask.width(), p.caption.width());
    EXPECT_EQ(p.textMask.height(), p.caption.height());
    EXPECT_EQ(p.shadowMask.width(), p.caption.width());
    EXPECT_EQ(p.shadowMask.height(), p.caption.height());
}

TEST_F(Render, TheMasksLieOnTheDrawnTextAndTheShadowForEitherOffset) {
    for (const auto& [ox, oy] : {std::pair{3, 2}, std::pair{-4, -3}}) {
        withShadow(ox, oy);
        render("字幕 Ab");
        ASSERT_TRUE(state_.captionReady);
        expectMaskOnText();
        const rolling::RollingPictures& p = state_.pictures;
        // Both masks start at the text's place; a reader laying the shadow
        // mask at the stop point plus the signed offsets puts it where the
        // engine drew the shadow.
        const Box text = coverageOf(p.textMask), shadow = coverageOf(p.shadowMask);
        ASSERT_FALSE(text.empty() || shadow.empty());
        EXPECT_EQ(text.left, shadow.left) << ox;
        EXPECT_EQ(text.top, shadow.top) << oy;
        EXPECT_GE(text.left, std::max(-ox, 0));
        EXPECT_GE(text.top, std::max(-oy, 0));
        EXPECT_LT(text.right, p.caption.width() - std::max(ox, 0) + 1);
        // Where a reader lays a full shadow pixel, the engine drew the shadow.
        int checked = 0;
        for (int i = 0; i < p.shadowMask.height(); ++i)
            for (int j = 0; j < p.shadowMask.width(); ++j) {
                if (p.shadowMask.row(i)[j] < 250) continue;
                ASSERT_FALSE(isKey(p, j + ox, i + oy)) << j << "," << i;
                ++checked;
            }
        EXPECT_GT(checked, 50);
    }
}

TEST_F(Render, TheStrokeIsMergedIntoTheTextMask) {
    render("描边");
    const int plain = countOf(state_.pictures.textMask);
    effect_ = [](engine::TAAEffect& e) {
        e.Path().SetEnabled(true);
        e.Path().SetWidth(12);
        e.Path().SetColor(rgb(0, 0, 200));
    };
    render("描边");
    ASSERT_TRUE(state_.captionReady);
    EXPECT_GT(countOf(state_.pictures.textMask), plain);
    EXPECT_EQ(state_.keyColour, rgb(10, 10, 200));  // near the stroke colour
    expectMaskOnText();
}

TEST_F(Render, ACaptionOverABandLooksAsItDid) {
    withShadow(2, 2);
    state_.controls.x = 20;
    state_.controls.y = 30;
    state_.controls.bColor = rolling::kBandAlways;
    state_.controls.bx = 0;
    state_.controls.by = 24;
    state_.controls.bWidth = 320;
    state_.controls.bHeight = 60;
    state_.controls.bColorShape = rgb(20, 40, 160);
    state_.controls.bColorStyle = 0;
    render("单行滚动字幕 Pellucor");
    ASSERT_TRUE(state_.captionReady);
    test_support::expectLikeReference(
        platform::gdi::toQImage(state_.pictures.preview.view()),
        std::string(VELLUMINAR_ROLLING_REF_DIR) + "/caption_over_band.png");
}
