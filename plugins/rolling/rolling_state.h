#pragma once

// The rolling caption dialog's state and rules, without a widget: the
// values its controls show, the pictures of the rendered caption and the
// flags that tie them together.  TCaptionForm is a thin view: each user
// action calls the handler of the same name here and then shows the state
// again.  UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "common/kernels/types.h"
#include "common/plugin_records.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/logical_font.h"
#include "platform/gdi/text_path.h"
#include "plugins/engine/effect.h"
#include "plugins/shared/font_prompt.h"

namespace rolling {

using platform::gdi::Bitmap;
using platform::gdi::Color;

inline constexpr const char* kTitle = "单行滚动字幕";
inline constexpr const char* kTooWideText = "字幕字数太多，程序会出错！";
inline constexpr const char* kRenderFailedText = "字幕特效生成失败！";
inline constexpr const char* kBandTooLargeText = "底纹尺寸太大，程序会出错！";

// The widest caption the dialog renders, in pixels.
inline constexpr int kMaxCaptionWidth = 10240;

// TextRunStyle: where the caption comes from.
enum Direction : int {
    kRightToLeft = 0,
    kLeftToRight = 1,
    kTopToBottom = 2,
    kBottomToTop = 3,
};

// BColor: when the base band is drawn.
enum BandMode : int {
    kNoBand = 0,
    kBandAlways = 1,
    kBandWhileStaying = 2,
};

// The values of the dialog's controls as the user sees them.
struct RollingControls {
    int textRunStyle = kRightToLeft;  // TextRunStyle, 0..3
    int runPixelValue = 2;            // RunPixelValue: pixels per frame while rolling
    bool rollOut = false;             // RollOut: roll out after the stay
    bool fdaeOut = true;              // FdaeOut: fade out after the stay
    int x = 5;                        // X_Value, Y_Value: the stop point
    int y = 5;
    int timeValue = 100;           // Time_Value: frames at the stop point
    bool importAndExport = false;  // ImportAndExportBox: fade near the frame borders
    int alpha = 100;               // Alpha, 0..100
    int bColor = kNoBand;          // BColor, 0..2
    int bx = 0;                    // BX_Value, BY_Value: the band on the frame
    int by = 0;
    int bWidth = 20;  // BWidth_Value, BHeight_Value
    int bHeight = 30;
    Color bColorShape = platform::gdi::rgb(255, 255, 255);  // BColor_Shape
    int bAlpha = 60;                                        // BAlpha, 0..100
    int bColorStyle = 0;                                    // BColorStyle: 0..3 ramps, 4 constant
    bool colorBtn = false;                                  // Color_btn: use the forced key colour
    Color colorShape = 0;                                   // Color_Shape: the forced key colour
    std::string titleString;                                // TiTleString, GBK, its lines as typed
};

// The shadow of the rendered caption, from the confirmed font effect.
struct CaptionShadow {
    bool on = false;
    Color colour = 0;
    int opacity = 0;  // 0..100
    int offsetX = 0;  // -20..20
    int offsetY = 0;
};

struct RollingPictures {
    Bitmap frame;       // the editor's frame
    Bitmap preview;     // PICImage's picture
    Bitmap caption;     // 24-bit, the key colour where nothing was drawn
    Bitmap textMask;    // 8-bit, the caption's size
    Bitmap shadowMask;  // 8-bit, the caption's size, while the shadow is on
    Bitmap band;        // 24-bit base band, while BColor is not 0
};

// The dialog's prompts: the font-effect dialog and the colour dialog.
class RollingPrompt : public caption_plugin::FontEffectPrompt {
public:
    // The chosen colour, or nothing when cancelled.
    virtual std::optional<Color> chooseColour(Color initial) = 0;
};

// Draws the caption with the text-effect engine.
class RollingRenderer {
public:
    virtual ~RollingRenderer() = default;
    // The size the text takes with the font and effect, shadow offsets
    // included; false when it cannot be measured.
    virtual bool measure(const platform::gdi::Font& font, const engine::TAAEffect& effect,
                         const std::string& textGbk, platform::gdi::TextSize& size) = 0;
    // Draws the text over pictures.caption (sized and in the key colour)
    // and makes the text mask and, with the shadow on, the shadow mask at
    // its size.  False when the engine failed.
    virtual bool draw(const platform::gdi::Font& font, const engine::TAAEffect& effect,
                      const std::string& textGbk, RollingPictures& pictures) = 0;
};

// The key colour of the caption: the forced colour when Color_btn is
// checked; else near the stroke colour while the stroke is on, near the
// gradient's middle while the gradient is on, near the font colour
// otherwise.
Color captionKey(bool forced, Color forcedColour, const platform::gdi::Font& font,
                 const engine::TAAEffect& effect);

// The stop point kept inside the frame: a negative X becomes 5 and one past
// the frame's width the width less 5; the same for Y with the height.
int clampStop(int value, int frameSide);

class RollingState {
public:
    // The prompt and the renderer outlive the state.
    RollingState(RollingPrompt& prompt, RollingRenderer& renderer);
    RollingState(const RollingState&) = delete;
    RollingState& operator=(const RollingState&) = delete;

    void FormCreate();
    // The editor's frame into the frame copy and the preview, the status text.
    void FormShow();
    void FormClose();

    // A click into, or a change of, one of the setting controls: OK waits
    // for the next render.
    void TextRunStyleClick();
    // A new value of one of them (TextRunStyle, RunPixelValue, X_Value, ...).
    void SettingChange(int RollingControls::*field, int value);
    void ImportAndExportBoxClick(bool checked);
    void RollOutClick(bool checked);
    void FdaeOutClick(bool checked);
    void BColor_ShapeMouseDown(bool leftButton);
    void Color_btnClick(bool checked);
    void TiTleStringChange(std::string gbk);
    // The full-size preview picked a colour under the pointer.
    void PickKeyColour(Color colour);

    // "生成字幕": renders the caption and previews it at the stop point.
    void EffectClick();
    // OK: writes the stream when a caption is ready.  The caller closes the
    // dialog in every case.
    void btn_okClick();

    int frameWidth() const { return pictures.frame.width(); }
    int frameHeight() const { return pictures.frame.height(); }
    std::int32_t currentFrame() const { return static_cast<std::int32_t>(params.currentFrame); }
    // The memo's lines joined without separator.
    std::string joinedText() const;

    RollingControls controls;
    bool okEnabled = false;     // btn_ok
    bool captionReady = false;  // set only by a whole render
    std::string statusText;     // UTF-8

    common::PicCaptionParams params{};
    common::PicCaptionResult result{};

    RollingPictures pictures;
    CaptionShadow shadow;      // of the rendered caption
    std::string captionText;   // GBK, the text that was rendered
    platform::gdi::Font font;  // the font-effect dialog's last confirmed choice
    engine::TAAEffect effect;
    Color keyColour = 0;

private:
    void resetCaptionPictures();
    void drawPreview();

    RollingPrompt& prompt_;
    RollingRenderer& renderer_;
};

}  // namespace rolling
