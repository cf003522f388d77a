/*
 * Measures the caption's characters and draws them, one by one, into the line pictures and their
 * coverage masks. drawUnsung runs first: it records the sizes in glyphSizes, derives the layout
 * and makes the unsung picture, the line mask and the separate picture of row 3. drawSung reuses
 * those sizes and adds the line carried over from the previous caption. Both draw through a
 * GlyphPass, which works on scratch pictures kept in the state. A failure ends in warn and can
 * leave the pictures partly drawn.
 */
#include "plugins/karaoke/karaoke_renderer.h"

#include <algorithm>
#include <limits>

#include "common/kernels/colour_key.h"
#include "common/picture_record.h"
#include "plugins/karaoke/karaoke_keys.h"
#include "plugins/shared/effect_engine.h"
#include "plugins/shared/picture_ops.h"
#include "plugins/shared/warning.h"

namespace karaoke {

namespace {

using caption_plugin::warn;
using platform::gdi::PixelFormat;

// One pass over the characters with one font and effect.
class GlyphPass {
public:
    // The engine is given the address of the state's glyph picture, so the state must outlive the
    // pass and draw resizes that same picture rather than using another.
    GlyphPass(KaraokeState& state, const platform::gdi::Font& font, const engine::TAAEffect& effect)
        : state_(state), engine_(&state.pictures.glyph, font, effect) {
        state.pictures.glyph.reset(0, 0, PixelFormat::Bgr24);
        state.pictures.glyphMask.reset(0, 0, PixelFormat::Gray8);
    }

    // The size the character takes; false when the engine cannot measure it.
    bool measure(const std::string& text, platform::gdi::TextSize& size) {
        return engine_.fontEx.TryTextExtent(text, size) == engine::TAAStatus::Ok;
    }

    // Draws one character on a glyph picture of the key colour and lays it
    // at `at` into `picture` and, when given, its coverage into `mask`.
    bool draw(const std::string& text, platform::gdi::Color key, Bitmap& picture, Bitmap* mask,
              caption_plugin::Point at) {
        platform::gdi::TextSize extent;
        if (!measure(text, extent)) return false;
        Bitmap& glyph = state_.pictures.glyph;
        // The picture takes the character's exact size and is filled with the key before drawing,
        // so pixels the character leaves untouched hold the key colour.
        glyph.reset(extent.width, extent.height, PixelFormat::Bgr24);
        caption_plugin::FillColor(glyph.view(), key);
        if (engine_.fontEx.TryDrawEffectText(0, 0, text) != engine::TAAStatus::Ok) return false;

        // The coverage: the stroke's band with the text's ORed in.
        const Bitmap& textMask = engine_.fontEx.TextMask();
        Bitmap& glyphMask = state_.pictures.glyphMask;
        glyphMask.reset(textMask.width(), textMask.height(), PixelFormat::Gray8);
        if (engine_.fontEx.Effect().Path().Enabled()) {
            caption_plugin::BlueBytes(engine_.fontEx.StrokeMask().view(), glyphMask.view());
            caption_plugin::WriteEx24(textMask.view(), glyphMask.view(), {0, 0});
        } else {
            caption_plugin::BlueBytes(textMask.view(), glyphMask.view());
        }
        common::kernels::WriteBmp(glyph.view(), picture.view(), at, 100);
        if (mask) {
            // The mask has its own size and origin, apart from the glyph picture. For a character
            // at (40, 0) with a text origin of (2, 3), the coverage goes to (42, 3).
            const engine::TAAPoint origin = engine_.fontEx.TextOrigin();
            caption_plugin::WriteEx(glyphMask.view(), mask->view(),
                                    {at.x + origin.x, at.y + origin.y});
        }
        return true;
    }

private:
    KaraokeState& state_;
    caption_plugin::EffectEngine engine_;
};

// Takes wide integers so that the range is checked before layoutOf narrows to int. Zero passes; a
// negative side, as from margins wider than the frame, does not.
bool fits(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= common::kMaxPictureSide &&
           height <= common::kMaxPictureSide;
}

void makeLinePicture(Bitmap& picture, int width, int height) {
    picture.reset(width, height, PixelFormat::Bgr24);
    // Outside the characters' cells the picture keeps this colour; the key colour comes in with
    // the glyph pictures.
    caption_plugin::FillColor(picture.view(), kButtonFace);
}

void makeMask(Bitmap& mask, int width, int height) {
    mask.reset(width, height, PixelFormat::Gray8);
}

// lineHeight is the height of the tallest character and serves for all rows.
struct Layout {
    int width = 0, height = 0, lineHeight = 0;
};

// The line pictures' size from the characters' sizes.
bool layoutOf(const KaraokeState& state, Layout& layout) {
    long long sum = 0;
    int d = 0;
    for (int k = 1; k <= state.count(); ++k) {
        sum += state.glyphSizes[k].width;
        d = std::max(d, state.glyphSizes[k].height);
    }
    long long width = sum, height = d;
    // Two rows take their width from the frame, not from the text. A frame of 720 with margins of
    // 40 and 40, spacing 10 and a tallest character of 48 gives 640 by 106.
    if (state.doubleLine()) {
        width = static_cast<long long>(state.frameWidth()) - state.controls.leftMargin -
                state.controls.rightMargin;
        height = static_cast<long long>(state.controls.rowSpacing) + 2LL * d;
    }
    if (!fits(width, height)) return false;
    layout = {static_cast<int>(width), static_cast<int>(height), d};
    return true;
}

// Lays the characters of the caption by their recorded sizes: line 1 from
// the left, line 2 from the right below the spacing, line 3 from the left
// of its own picture.
bool drawCaption(KaraokeState& s, GlyphPass& pass, platform::gdi::Color key, Bitmap& picture,
                 Bitmap* mask, bool thirdLine, const Layout& layout) {
    if (!s.doubleLine()) {
        int x = 0;
        for (int k = 1; k <= s.count(); ++k) {
            if (!pass.draw(s.slot(k).text(), key, picture, mask, {x, 0})) return false;
            x += s.glyphSizes[k].width;
        }
        return true;
    }
    const LineLayout lines = s.lineLayout();
    int x = 0;
    for (int k = lines.line1.first; k <= lines.line1.last; ++k) {
        if (!pass.draw(s.slot(k).text(), key, picture, mask, {x, 0})) return false;
        x += s.glyphSizes[k].width;
    }
    if (!s.titleTwo.empty()) {
        // Row 2 is laid from its last character backwards, so that it ends at the right edge. In a
        // width of 640, a last character 40 wide goes to x = 600 and one 50 wide before it to 550.
        x = layout.width;
        for (int k = lines.line2.last; k >= lines.line2.first; --k) {
            x -= s.glyphSizes[k].width;
            if (!pass.draw(s.slot(k).text(), key, picture, mask,
                           {x, layout.lineHeight + s.controls.rowSpacing}))
                return false;
        }
    }
    // Row 3 goes to its own picture and mask whatever `picture` and `mask` are, and just when the
    // caller asks for it, which the sung pass does not.
    if (thirdLine && !s.titleThree.empty()) {
        x = 0;
        for (int k = lines.line3.first; k <= lines.line3.last; ++k) {
            if (!pass.draw(s.slot(k).text(), key, s.pictures.thirdLine, &s.pictures.thirdLineMask,
                           {x, 0}))
                return false;
            x += s.glyphSizes[k].width;
        }
    }
    return true;
}

}  // namespace

bool KaraokeEngineRenderer::drawUnsung(KaraokeState& s) {
    GlyphPass pass(s, s.unsungFont, s.unsungEffect);
    // All characters are measured before any is drawn, since the place of row 2 depends on the
    // tallest one.
    for (int k = 1; k <= s.count(); ++k) {
        platform::gdi::TextSize size;
        if (!pass.measure(s.slot(k).text(), size)) return warn(kRenderFailedText);
        s.glyphSizes[k] = {size.width, size.height};
    }
    Layout layout;
    if (!layoutOf(s, layout)) return warn(kCaptionTooLargeText);
    KaraokePictures& p = s.pictures;
    makeLinePicture(p.unsung, layout.width, layout.height);
    makeMask(p.lineMask, layout.width, layout.height);
    if (s.doubleLine()) {
        makeLinePicture(p.thirdLine, layout.width, layout.lineHeight);
        makeMask(p.thirdLineMask, layout.width, layout.lineHeight);
    }
    if (!drawCaption(s, pass, s.unsungKey, p.unsung, &p.lineMask, true, layout))
        return warn(kRenderFailedText);
    return true;
}

bool KaraokeEngineRenderer::drawSung(KaraokeState& s) {
    GlyphPass pass(s, s.sungFont, s.sungEffect);
    // Nothing is measured again for the caption itself: the recorded sizes hold because
    // EndEffectClick gives the sung font the unsung font's metrics. Both pictures therefore have
    // their characters in the same places.
    Layout layout;
    if (!layoutOf(s, layout)) return warn(kCaptionTooLargeText);
    KaraokePictures& p = s.pictures;
    makeLinePicture(p.sung, layout.width, layout.height);
    if (s.doubleLine()) {
        makeLinePicture(p.carried, layout.width, layout.lineHeight);
        makeMask(p.carriedMask, layout.width, layout.lineHeight);
    }
    // No mask is passed, as the line mask of the unsung pass covers the sung picture too.
    if (!drawCaption(s, pass, s.sungKey, p.sung, nullptr, false, layout))
        return warn(kRenderFailedText);

    // The carried line, sung, in the unsung key, from the right.
    if (s.doubleLine() && !s.carriedText.empty()) {
        int x = layout.width;
        // The carried characters belong to the previous caption and have no entry in glyphSizes,
        // so they are measured here. Their table counts from 0, unlike the slots, and the clamp
        // keeps the index inside it.
        const int n = std::clamp(s.carriedTable.count, 0, kCarriedSlots);
        for (int k = n; k >= 1; --k) {
            platform::gdi::TextSize size;
            const std::string text = s.carriedTable.chars[k - 1].text();
            if (!pass.measure(text, size)) return warn(kRenderFailedText);
            x -= size.width;
            if (!pass.draw(text, s.unsungKey, p.carried, &p.carriedMask, {x, 0}))
                return warn(kRenderFailedText);
        }
    }
    return true;
}

}  // namespace karaoke
