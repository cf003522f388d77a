/*
 * Holds the dialog's settings and pictures and works without any widget. Most setting handlers
 * store a value and clear okEnabled; EffectClick renders the caption, masks, band and preview from
 * the settings and sets it again. FormShow has to come first, as it fetches the host frame on
 * which each preview is drawn. On OK the whole state goes to SavePIC, provided captionReady is
 * set.
 */
#include "plugins/rolling/rolling_state.h"

#include <algorithm>

#include "common/kernels/base_band.h"
#include "common/kernels/mask_blend.h"
#include "common/kernels/shadow_blend.h"
#include "common/picture_record.h"
#include "plugins/rolling/rolling_writer.h"
#include "plugins/shared/host_frame.h"
#include "plugins/shared/key_colour.h"
#include "plugins/shared/picture_ops.h"
#include "plugins/shared/preview_fit.h"
#include "plugins/shared/warning.h"

namespace rolling {

using caption_plugin::warn;
using platform::gdi::PixelFormat;

// The key is derived from the colour at the caption's edge: the outline wins over the gradient's
// middle colour, and that over the font colour. With outline and gradient both on, only the
// outline counts.
Color captionKey(bool forced, Color forcedColour, const platform::gdi::Font& font,
                 const engine::TAAEffect& effect) {
    Color base = font.color;
    if (effect.Path().Enabled())
        base = effect.Path().GetColor();
    else if (effect.Gradual().Enabled())
        base = caption_plugin::gradientMidColour(effect.Gradual().StartColor(),
                                                 effect.Gradual().EndColor());
    return caption_plugin::keyColour(forced, forcedColour, base);
}

// A value outside the frame lands 5 pixels inside the nearer edge, not on it. With a side of 720,
// -3 gives 5 and 800 gives 715, while 720 itself stays.
int clampStop(int value, int frameSide) {
    if (value < 0) return 5;
    if (value > frameSide) return frameSide - 5;
    return value;
}

RollingState::RollingState(RollingPrompt& prompt, RollingRenderer& renderer)
    : prompt_(prompt), renderer_(renderer) {
    FormCreate();
}

void RollingState::FormCreate() {
    pictures = RollingPictures{};
    resetCaptionPictures();
    okEnabled = false;
    captionReady = false;
    font = caption_plugin::captionFont(24, platform::gdi::rgb(255, 255, 255));
}

void RollingState::FormShow() {
    caption_plugin::copyHostFrame(params, pictures.frame);
    pictures.preview = pictures.frame;
    statusText = caption_plugin::frameStatusText(frameWidth(), frameHeight(), currentFrame());
}

void RollingState::FormClose() { pictures = RollingPictures{}; }

void RollingState::resetCaptionPictures() {
    pictures.caption.reset(0, 0, PixelFormat::Bgr24);
    pictures.textMask.reset(0, 0, PixelFormat::Gray8);
    pictures.shadowMask.reset(0, 0, PixelFormat::Gray8);
    pictures.band.reset(0, 0, PixelFormat::Bgr24);
}

// Also serves as the common "a setting changed" step for other handlers and for clicks into the
// spin fields. It leaves captionReady alone, since the rendered pictures still exist.
void RollingState::TextRunStyleClick() { okEnabled = false; }

// Stores the value unchecked; EffectClick brings the stop point and the alphas into range.
void RollingState::SettingChange(int RollingControls::*field, int value) {
    controls.*field = value;
    TextRunStyleClick();
}

void RollingState::ImportAndExportBoxClick(bool checked) {
    controls.importAndExport = checked;
    TextRunStyleClick();
}

// Exactly one of the two endings is on: the box the user changed decides,
// and the other takes the opposite.
void RollingState::RollOutClick(bool checked) {
    okEnabled = false;
    controls.rollOut = checked;
    controls.fdaeOut = !checked;
}

void RollingState::FdaeOutClick(bool checked) {
    okEnabled = false;
    controls.fdaeOut = checked;
    controls.rollOut = !checked;
}

void RollingState::BColor_ShapeMouseDown(bool leftButton) {
    if (leftButton)
        if (const auto chosen = prompt_.chooseColour(controls.bColorShape))
            controls.bColorShape = *chosen;
    // Reached for every mouse button and also after a cancelled dialog, so any press on the swatch
    // clears OK.
    okEnabled = false;
}

// This handler and the next two leave okEnabled alone; their values take effect at the next
// EffectClick.
void RollingState::Color_btnClick(bool checked) { controls.colorBtn = checked; }

void RollingState::TiTleStringChange(std::string gbk) { controls.titleString = std::move(gbk); }

void RollingState::PickKeyColour(Color colour) { controls.colorShape = colour; }

// Lines are joined with nothing between them, so "ab", a line break and "cd" give "abcd". Going
// byte by byte does not split GBK characters, because neither byte of a pair can be a CR or LF.
std::string RollingState::joinedText() const {
    std::string text;
    for (char c : controls.titleString)
        if (c != '\n' && c != '\r') text += c;
    return text;
}

// Renders the caption: the font-effect dialog, the key colour, the picture
// in that key with the text drawn over it, its masks, the band, and the
// preview at the stop point.  Any way out before the end leaves the flag
// clear and OK disabled, so an OK never silently writes nothing in place
// of an earlier caption.
void RollingState::EffectClick() {
    captionReady = false;
    okEnabled = false;
    const std::string text = joinedText();
    // With no text the last preview stays on view, as the pictures are reset only after this.
    if (text.empty()) return;
    // Starts from the bare frame again, so captions do not pile up in the preview.
    pictures.preview = pictures.frame;
    resetCaptionPictures();
    shadow = {};

    // The dialog changes font and effect in place, so it has to run before captionKey reads them.
    if (!prompt_.chooseFontEffect(font, effect)) return;
    keyColour = captionKey(controls.colorBtn, controls.colorShape, font, effect);

    platform::gdi::TextSize size;
    if (!renderer_.measure(font, effect, text, size)) {
        warn(kRenderFailedText);
        return;
    }
    if (size.width > kMaxCaptionWidth) {
        warn(kTooWideText);
        return;
    }
    if (size.width <= 0 || size.height <= 0 || size.height > common::kMaxPictureSide) {
        warn(kRenderFailedText);
        return;
    }
    // Must come before draw(), which takes the size of the masks from this picture.
    pictures.caption.reset(size.width, size.height, PixelFormat::Bgr24);
    caption_plugin::FillColor(pictures.caption.view(), keyColour);

    RollingControls& c = controls;
    // The corrected values are written back to the controls, so the form shows what was really
    // used.
    c.x = clampStop(c.x, frameWidth());
    c.y = clampStop(c.y, frameHeight());
    c.alpha = std::clamp(c.alpha, 0, 100);
    // A band without area, such as 0 x 40, is switched off and not refused. The size check that
    // follows then concerns only bands that will be drawn.
    if (c.bWidth > 0 && c.bHeight > 0)
        c.bAlpha = std::clamp(c.bAlpha, 0, 100);
    else
        c.bColor = kNoBand;
    if (c.bColor != kNoBand &&
        (c.bWidth > common::kMaxPictureSide || c.bHeight > common::kMaxPictureSide)) {
        warn(kBandTooLargeText);
        return;
    }

    if (!renderer_.draw(font, effect, text, pictures)) {
        warn(kRenderFailedText);
        return;
    }
    const engine::TAAShadow& s = effect.Shadow();
    if (s.Enabled()) shadow = {true, s.GetColor(), s.Alpha(), s.OffsetX(), s.OffsetY()};

    if (c.bColor != kNoBand) {
        pictures.band.reset(c.bWidth, c.bHeight, PixelFormat::Bgr24);
        caption_plugin::FillColor(pictures.band.view(), c.bColorShape);
    }
    captionText = text;
    drawPreview();

    captionReady = true;
    // A step of 0 pixels would never move the caption, so anything below 1 becomes 2.
    if (c.runPixelValue < 1) c.runPixelValue = 2;
    okEnabled = true;
}

// The caption as it stands at the stop point, over the band.
void RollingState::drawPreview() {
    const RollingControls& c = controls;
    const common::kernels::Point stop{c.x, c.y};
    const auto alpha = static_cast<std::uint8_t>(c.alpha);
    // The layers go on from the bottom up, band, shadow and then text, because each is blended
    // over what is already there.
    if (c.bColor != kNoBand)
        common::kernels::WriteBaseBMP(pictures.band.view(), pictures.preview.view(), {c.bx, c.by},
                                      static_cast<char>('A' + std::clamp(c.bColorStyle, 0, 4)),
                                      static_cast<std::uint8_t>(c.bAlpha));
    // The shadow's strength is the caption's alpha scaled by its own opacity, both in percent and
    // rounded down: 75 and 50 give 37.
    if (shadow.on)
        common::kernels::BlendShadow(shadow.offsetX, shadow.offsetY,
                                     static_cast<std::int32_t>(shadow.colour),
                                     static_cast<std::uint8_t>(alpha * shadow.opacity / 100),
                                     pictures.shadowMask.view(), pictures.preview.view(), stop);
    common::kernels::Blend(pictures.caption.view(), pictures.preview.view(),
                           pictures.textMask.view(), stop, alpha);
}

void RollingState::btn_okClick() {
    // Tests captionReady and not okEnabled: the first tells that the pictures are complete, the
    // second only drives the button.
    if (captionReady) SavePIC(*this);
}

}  // namespace rolling
