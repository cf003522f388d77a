#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/color.h"
#include "plugins/engine/engine_error.h"
#include "plugins/engine/texture_picture.h"

namespace engine {

using platform::gdi::Color;

using TBlurStrength = std::uint8_t;  // 0..100
using TAlpha = std::uint8_t;         // opacity 0..100
using TOffset = std::int8_t;         // -20..20 pixels
using TAngle = std::int16_t;         // -360..360 degrees
using TSprayRange = std::uint8_t;    // 0..100

// The ranges of the settings.  Every setter takes a plain integer and clamps
// it into its range, so a value read from a style file never reaches the
// pipeline outside it (and the dialog then shows the clamped value).
inline constexpr int kMaxBlurStrength = 100;
inline constexpr int kMaxAlphaPercent = 100;
inline constexpr int kMaxShadowOffsetPx = 20;  // both ways
inline constexpr int kMaxAngleDegrees = 360;   // both ways
inline constexpr int kMaxNoise = 255;
inline constexpr int kMaxSprayRange = 100;
inline constexpr int kMaxStrokeWidthPx = 100;  // work pixels, the dialog's widest pen

enum TGradualStyle : std::uint8_t {
    gsLeftToRight = 0,
    gsRightToLeft = 1,
    gsTopToBottom = 2,
    gsBottomToTop = 3,
    gsCenterToLR = 4,
    gsCenterToTB = 5,
};

enum TTextureMode : std::uint8_t {
    tmTiled = 0,
    tmStretched = 1,
    tmCenter = 2,
    tmNormal = 3,
};

// The base of the settings: a notification that runs when a setting
// changes.  Assign copies the values without notifying.  Settings can be
// copied too: a copy takes the values but never the notification (that
// belongs to the original's owner), and copy-assigning keeps the target's
// own notification and notifies nobody, exactly as Assign.  UI thread only.
class TNotifyClass {
public:
    using TNotifyEvent = std::function<void(TNotifyClass* sender)>;

    explicit TNotifyClass(TNotifyEvent onChanged = {}) : OnChanged(std::move(onChanged)) {}
    virtual ~TNotifyClass() = default;
    TNotifyClass(const TNotifyClass&) {}
    TNotifyClass& operator=(const TNotifyClass&) { return *this; }

    // Copies the settings of an object of the same class; EConvertError otherwise.
    virtual void Assign(const TNotifyClass& source);
    // Tells OnChanged, with this object as the sender.
    virtual void Changed();
    // A child's settings changed: this object changed.
    virtual void ChildChanged(TNotifyClass* sender);
    virtual const char* ClassName() const { return "TNotifyClass"; }

    TNotifyEvent OnChanged;

protected:
    [[noreturn]] void AssignError(const TNotifyClass& source) const;
};

// Settings that can be switched off; while off they notify nobody, but
// switching on or off always notifies.
class TEnabledClass : public TNotifyClass {
public:
    using TNotifyClass::TNotifyClass;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    void Assign(const TNotifyClass& source) override;
    void Changed() override;
    const char* ClassName() const override { return "TEnabledClass"; }

private:
    bool enabled_ = false;
};

// The stroke along the outlines.
class TAAPath : public TEnabledClass {
public:
    using TEnabledClass::TEnabledClass;

    int Width() const { return width_; }  // work pixels, 0..kMaxStrokeWidthPx
    void SetWidth(int width);
    Color GetColor() const { return color_; }
    void SetColor(Color color);

    void Assign(const TNotifyClass& source) override;
    const char* ClassName() const override { return "TAAPath"; }

private:
    int width_ = 3;
    Color color_ = 0;
};

class TAAShadow : public TEnabledClass {
public:
    using TEnabledClass::TEnabledClass;

    TBlurStrength Blur() const { return blur_; }
    void SetBlur(int blur);
    TAlpha Alpha() const { return alpha_; }
    void SetAlpha(int alphaPercent);
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    TOffset OffsetX() const { return offsetX_; }
    void SetOffsetX(int offsetPx);
    TOffset OffsetY() const { return offsetY_; }
    void SetOffsetY(int offsetPx);

    void Assign(const TNotifyClass& source) override;
    const char* ClassName() const override { return "TAAShadow"; }

private:
    TBlurStrength blur_ = 80;
    TAlpha alpha_ = 70;
    Color color_ = 0x444444;
    TOffset offsetX_ = 2;
    TOffset offsetY_ = 2;
};

class TAAGradual : public TEnabledClass {
public:
    using TEnabledClass::TEnabledClass;

    TGradualStyle Style() const { return style_; }
    void SetStyle(int style);  // gsLeftToRight..gsCenterToTB
    Color StartColor() const { return startColor_; }
    void SetStartColor(Color color);
    Color EndColor() const { return endColor_; }
    void SetEndColor(Color color);

    void Assign(const TNotifyClass& source) override;
    const char* ClassName() const override { return "TAAGradual"; }

private:
    TGradualStyle style_ = gsLeftToRight;
    Color startColor_ = 0xFFFFFF;
    Color endColor_ = 0;
};

class TAATexture : public TEnabledClass {
public:
    using TEnabledClass::TEnabledClass;

    TTextureMode Mode() const { return mode_; }
    void SetMode(int mode);  // tmTiled..tmNormal
    const TexturePicture& Picture() const { return picture_; }
    // Copies the picture; nullptr empties it.
    void SetPicture(const TexturePicture* picture);
    // Loads a picture file (EInvalidGraphic on failure, the picture kept).
    void LoadPicture(const std::string& pathUtf8);
    void ClearPicture() { SetPicture(nullptr); }

    void Assign(const TNotifyClass& source) override;
    const char* ClassName() const override { return "TAATexture"; }

private:
    TTextureMode mode_ = tmTiled;
    TexturePicture picture_;
};

// All effects of a text.  It owns its four settings objects and hears
// their changes as its own.  A copy has its own settings objects, reporting
// to the copy (which has no notification of its own).
class TAAEffect : public TNotifyClass {
public:
    explicit TAAEffect(TNotifyEvent onChanged = {});
    TAAEffect(const TAAEffect& other);
    TAAEffect& operator=(const TAAEffect& other);

    TAAPath& Path() { return path_; }
    const TAAPath& Path() const { return path_; }
    TAAShadow& Shadow() { return shadow_; }
    const TAAShadow& Shadow() const { return shadow_; }
    TAAGradual& Gradual() { return gradual_; }
    const TAAGradual& Gradual() const { return gradual_; }
    TAATexture& Texture() { return texture_; }
    const TAATexture& Texture() const { return texture_; }
    // Copy the given settings into the effect's own objects.
    void SetPath(const TAAPath& path);
    void SetShadow(const TAAShadow& shadow);
    void SetGradual(const TAAGradual& gradual);
    void SetTexture(const TAATexture& texture);

    TAlpha Alpha() const { return alpha_; }
    void SetAlpha(int alphaPercent);
    TBlurStrength Blur() const { return blur_; }
    void SetBlur(int blur);
    TAngle Angle() const { return angle_; }
    void SetAngle(int angleDegrees);
    std::uint8_t Noise() const { return noise_; }
    void SetNoise(int noise);
    TSprayRange Spray() const { return spray_; }
    void SetSpray(int spray);
    bool Outline() const { return outline_; }
    void SetOutline(bool outline);
    bool HorzMirror() const { return horzMirror_; }
    void SetHorzMirror(bool mirror);
    bool VertMirror() const { return vertMirror_; }
    void SetVertMirror(bool mirror);

    void Assign(const TNotifyClass& source) override;
    const char* ClassName() const override { return "TAAEffect"; }

private:
    TNotifyEvent childNotification();

    TAAPath path_;
    TAAShadow shadow_;
    TAAGradual gradual_;
    TAATexture texture_;
    TAlpha alpha_ = 100;
    TBlurStrength blur_ = 0;
    TAngle angle_ = 0;
    std::uint8_t noise_ = 0;
    TSprayRange spray_ = 0;
    bool outline_ = false;
    bool horzMirror_ = false;
    bool vertMirror_ = false;
};

}  // namespace engine
