/*
 * Keeps the settings of a text effect and reports their changes to a listener. A plain value
 * setter clamps its argument if the setting has a range, then goes through update(), which stores
 * it and calls Changed(). For a child of TAAEffect that runs the lambda from childNotification(),
 * which leads through ChildChanged() to the effect's own OnChanged. Assign() copies values without
 * notifying, so the effect's SetPath() and its siblings call Changed() themselves.
 */
#include "plugins/engine/effect.h"

#include <algorithm>

namespace engine {

namespace {

// Stores a changed value and tells the object.
template <typename T>
void update(TNotifyClass& object, T& field, T value) {
    // The comparison sees the clamped value: with blur_ at 100, SetBlur(150) arrives as 100 and
    // notifies nobody. Otherwise the field is stored before Changed(), so a listener reads the new
    // value.
    if (field == value) return;
    field = value;
    object.Changed();
}

// A value clamped into lowest..highest, as the field's type.
template <typename T>
T clamped(int value, int lowest, int highest) {
    // Clamps as int and narrows afterwards; 300 cast straight to a uint8_t would wrap to 44.
    return static_cast<T>(std::clamp(value, lowest, highest));
}

}  // namespace

void TNotifyClass::AssignError(const TNotifyClass& source) const {
    throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a " +
                        ClassName());
}

void TNotifyClass::Assign(const TNotifyClass& source) { AssignError(source); }

void TNotifyClass::Changed() {
    if (OnChanged) OnChanged(this);
}

void TNotifyClass::ChildChanged(TNotifyClass*) { Changed(); }

// Calls OnChanged directly: when switching off, enabled_ is already false and Changed() would
// swallow the event.
void TEnabledClass::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (OnChanged) OnChanged(this);
}

void TEnabledClass::Assign(const TNotifyClass& source) {
    const auto* other = dynamic_cast<const TEnabledClass*>(&source);
    if (!other) AssignError(source);
    enabled_ = other->enabled_;
}

// A setter on a switched-off object still stores its value, but the listener hears nothing until
// SetEnabled(true).
void TEnabledClass::Changed() {
    if (enabled_) TNotifyClass::Changed();
}

void TAAPath::SetWidth(int width) {
    update(*this, width_, std::clamp(width, 0, kMaxStrokeWidthPx));
}
void TAAPath::SetColor(Color color) { update(*this, color_, color); }

void TAAPath::Assign(const TNotifyClass& source) {
    // Checked before the base Assign(), which accepts any TEnabledClass: a TAAShadow passed here
    // would otherwise overwrite enabled_ before the mismatch was found. AssignError() never
    // returns, so other is not null below.
    const auto* other = dynamic_cast<const TAAPath*>(&source);
    if (!other) AssignError(source);
    TEnabledClass::Assign(source);
    width_ = other->width_;
    color_ = other->color_;
}

void TAAShadow::SetBlur(int blur) {
    update(*this, blur_, clamped<TBlurStrength>(blur, 0, kMaxBlurStrength));
}
void TAAShadow::SetAlpha(int alphaPercent) {
    update(*this, alpha_, clamped<TAlpha>(alphaPercent, 0, kMaxAlphaPercent));
}
void TAAShadow::SetColor(Color color) { update(*this, color_, color); }
void TAAShadow::SetOffsetX(int offsetPx) {
    update(*this, offsetX_, clamped<TOffset>(offsetPx, -kMaxShadowOffsetPx, kMaxShadowOffsetPx));
}
void TAAShadow::SetOffsetY(int offsetPx) {
    update(*this, offsetY_, clamped<TOffset>(offsetPx, -kMaxShadowOffsetPx, kMaxShadowOffsetPx));
}

void TAAShadow::Assign(const TNotifyClass& source) {
    const auto* other = dynamic_cast<const TAAShadow*>(&source);
    if (!other) AssignError(source);
    TEnabledClass::Assign(source);
    blur_ = other->blur_;
    alpha_ = other->alpha_;
    color_ = other->color_;
    offsetX_ = other->offsetX_;
    offsetY_ = other->offsetY_;
}

// A number outside the enum becomes its nearest end: 9 gives gsCenterToTB, -1 gives gsLeftToRight.
void TAAGradual::SetStyle(int style) {
    update(*this, style_, clamped<TGradualStyle>(style, gsLeftToRight, gsCenterToTB));
}
void TAAGradual::SetStartColor(Color color) { update(*this, startColor_, color); }
void TAAGradual::SetEndColor(Color color) { update(*this, endColor_, color); }

void TAAGradual::Assign(const TNotifyClass& source) {
    const auto* other = dynamic_cast<const TAAGradual*>(&source);
    if (!other) AssignError(source);
    TEnabledClass::Assign(source);
    style_ = other->style_;
    startColor_ = other->startColor_;
    endColor_ = other->endColor_;
}

void TAATexture::SetMode(int mode) {
    update(*this, mode_, clamped<TTextureMode>(mode, tmTiled, tmNormal));
}

void TAATexture::SetPicture(const TexturePicture* picture) {
    if (picture)
        picture_ = *picture;
    else
        picture_.Clear();
    Changed();
}

void TAATexture::LoadPicture(const std::string& pathUtf8) {
    picture_.LoadFromFile(pathUtf8);
    Changed();
}

void TAATexture::Assign(const TNotifyClass& source) {
    const auto* other = dynamic_cast<const TAATexture*>(&source);
    if (!other) AssignError(source);
    TEnabledClass::Assign(source);
    mode_ = other->mode_;
    picture_ = other->picture_;
}

TAAEffect::TAAEffect(TNotifyEvent onChanged)
    : TNotifyClass(std::move(onChanged)),
      path_(childNotification()),
      shadow_(childNotification()),
      gradual_(childNotification()),
      texture_(childNotification()) {}

// Delegates first so that the children are wired to this object. Copying them member by member
// would leave them without a notification, because the base copy constructor drops it.
TAAEffect::TAAEffect(const TAAEffect& other) : TAAEffect() { Assign(other); }

TAAEffect& TAAEffect::operator=(const TAAEffect& other) {
    if (&other != this) Assign(other);
    return *this;
}

// The lambda holds a raw this, which is sound because the children storing it are members of the
// same object and die with it.
TNotifyClass::TNotifyEvent TAAEffect::childNotification() {
    return [this](TNotifyClass* sender) { ChildChanged(sender); };
}

// Notifies once for the whole group, even if the path is switched off, because the effect's own
// Changed() has no enabled test.
void TAAEffect::SetPath(const TAAPath& path) {
    path_.Assign(path);
    Changed();
}
void TAAEffect::SetShadow(const TAAShadow& shadow) {
    shadow_.Assign(shadow);
    Changed();
}
void TAAEffect::SetGradual(const TAAGradual& gradual) {
    gradual_.Assign(gradual);
    Changed();
}
void TAAEffect::SetTexture(const TAATexture& texture) {
    texture_.Assign(texture);
    Changed();
}

void TAAEffect::SetAlpha(int alphaPercent) {
    update(*this, alpha_, clamped<TAlpha>(alphaPercent, 0, kMaxAlphaPercent));
}
void TAAEffect::SetBlur(int blur) {
    update(*this, blur_, clamped<TBlurStrength>(blur, 0, kMaxBlurStrength));
}
// Clamps and does not wrap: 450 becomes 360, not 90.
void TAAEffect::SetAngle(int angleDegrees) {
    update(*this, angle_, clamped<TAngle>(angleDegrees, -kMaxAngleDegrees, kMaxAngleDegrees));
}
void TAAEffect::SetNoise(int noise) {
    update(*this, noise_, clamped<std::uint8_t>(noise, 0, kMaxNoise));
}
void TAAEffect::SetSpray(int spray) {
    update(*this, spray_, clamped<TSprayRange>(spray, 0, kMaxSprayRange));
}
void TAAEffect::SetOutline(bool outline) { update(*this, outline_, outline); }
void TAAEffect::SetHorzMirror(bool mirror) { update(*this, horzMirror_, mirror); }
void TAAEffect::SetVertMirror(bool mirror) { update(*this, vertMirror_, mirror); }

// The children's Assign() calls are silent as well, so a caller that wants a redraw after a full
// copy has to call Changed().
void TAAEffect::Assign(const TNotifyClass& source) {
    const auto* other = dynamic_cast<const TAAEffect*>(&source);
    if (!other) AssignError(source);
    alpha_ = other->alpha_;
    blur_ = other->blur_;
    angle_ = other->angle_;
    noise_ = other->noise_;
    spray_ = other->spray_;
    outline_ = other->outline_;
    horzMirror_ = other->horzMirror_;
    vertMirror_ = other->vertMirror_;
    path_.Assign(other->path_);
    shadow_.Assign(other->shadow_);
    gradual_.Assign(other->gradual_);
    texture_.Assign(other->texture_);
}

}  // namespace engine
