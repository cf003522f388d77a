// The two rendering buttons: the unsung and the sung appearance of the
// caption, each through the font-effect dialog, the renderer and a preview
// on the frame.

#include <algorithm>

#include "common/kernels/mask_blend.h"
#include "platform/ui/dialogs.h"
#include "plugins/karaoke/karaoke_keys.h"
#include "plugins/karaoke/karaoke_state.h"

namespace karaoke {

namespace {

constexpr const char* kMarginsTooWide = "左右边距之和超过了图像宽度，字幕没有位置！";

}  // namespace

bool KaraokeState::marginsLeaveRoom() const {
    return !doubleLine() ||
           static_cast<long long>(controls.leftMargin) + controls.rightMargin < frameWidth();
}

// Where the caption pictures go on the frame: centred for one line, at the
// left margin for two.
common::kernels::Point captionOrigin(const KaraokeState& state) {
    const int x = state.doubleLine() ? state.controls.leftMargin
                                     : (state.frameWidth() - state.pictures.unsung.width()) / 2;
    return {x, state.controls.y};
}

namespace {

void previewCaption(KaraokeState& state, const Bitmap& picture) {
    common::kernels::Blend(picture.view(), state.pictures.preview.view(),
                           state.pictures.lineMask.view(), captionOrigin(state),
                           static_cast<std::uint8_t>(state.controls.alpha));
}

}  // namespace

void KaraokeState::EffectClick() {
    clearCaptionReady();
    if (count() == 0) return;
    resetPreview();
    if (!marginsLeaveRoom()) {
        platform::ui::dialogs().warning("", kMarginsTooWide);
        return;
    }
    if (!skipFontDialog && !prompt_.chooseFontEffect(unsungFont, unsungEffect)) return;
    unsungKey = captionKey(controls.colorBtn, controls.colorShape, unsungFont, unsungEffect);
    controls.alpha = std::clamp(controls.alpha, 0, 100);
    if (!renderer_.drawUnsung(*this)) {
        enables.endEffect = false;  // the line pictures may be half made
        return;
    }
    previewCaption(*this, pictures.unsung);
    enables.endEffect = true;
    clearCaptionReady();
}

void KaraokeState::EndEffectClick() {
    clearCaptionReady();
    // The sung pass draws into the unsung pass's layout.
    if (count() == 0 || !enables.endEffect) return;
    resetPreview();
    if (!marginsLeaveRoom()) {
        platform::ui::dialogs().warning("", kMarginsTooWide);
        return;
    }
    // Only colours and effects may differ between the two appearances: the
    // sung pass keeps the unsung font's face, size and style and its stroke,
    // so every character keeps its metrics.
    const auto takeMetrics = [this] {
        sungFont.logical = unsungFont.logical;
        sungEffect.Path().SetEnabled(unsungEffect.Path().Enabled());
        sungEffect.Path().SetWidth(unsungEffect.Path().Width());
    };
    takeMetrics();
    if (!skipFontDialog && !prompt_.chooseFontEffect(sungFont, sungEffect)) return;
    takeMetrics();
    sungKey = captionKey(controls.colorBtn, controls.colorShape, sungFont, sungEffect);
    controls.alpha = std::clamp(controls.alpha, 0, 100);
    if (!renderer_.drawSung(*this)) return;
    previewCaption(*this, pictures.sung);
    captionReady = true;
    enables.ok = true;
}

}  // namespace karaoke
