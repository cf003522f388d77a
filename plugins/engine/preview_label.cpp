/*
 * Paints a caption into an off-screen 24-bit bitmap and shows it as a QImage. The setters and the
 * effect's change callback only schedule a repaint; paintEvent then calls Render, which builds the
 * picture afresh from the current font, caption, effect and size, so no picture is kept between
 * paints.
 */
#include "plugins/engine/preview_label.h"

#include <QImage>
#include <QPainter>

#include "platform/gdi/canvas.h"
#include "platform/gdi/qt_image.h"
#include "platform/text/gbk.h"
#include "plugins/engine/aa_font.h"
#include "plugins/engine/qt_font.h"

namespace engine {

TAALabel::TAALabel(QWidget* parent)
    : QWidget(parent), effect_([this](TNotifyClass*) { update(); }) {}

void TAALabel::SetFont(const platform::gdi::Font& font) {
    font_ = font;
    update();
}

void TAALabel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

QImage TAALabel::Render() const {
    // A collapsed widget still gets a 1 x 1 bitmap.
    const int w = std::max(1, width()), h = std::max(1, height());
    platform::gdi::Bitmap picture(w, h, platform::gdi::PixelFormat::Bgr24);
    const QColor face = palette().color(QPalette::Button);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bgr24 stores blue first.
            std::uint8_t* p = picture.row(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(face.blue());
            p[1] = static_cast<std::uint8_t>(face.green());
            p[2] = static_cast<std::uint8_t>(face.red());
        }
    platform::gdi::Canvas canvas{&picture, font_, {platform::gdi::BrushStyle::Clear, 0}};
    TAAFontEx renderer(&canvas);
    renderer.Effect().Assign(effect_);
    renderer.SetQuality(aqHigh);
    const std::string text = platform::text::utf8ToGbk(caption_.toStdString());
    // A text the engine cannot draw (a font too large to render, no font
    // at all) shows the bare label; the paint goes on.
    platform::gdi::TextSize size;
    // In a label 200 wide, text 120 wide starts at x = 40. Text wider than the label gets a
    // negative start, which keeps its middle in view.
    if (renderer.TryTextExtent(text, size) == TAAStatus::Ok)
        renderer.TryDrawEffectText((w - size.width) / 2, (h - size.height) / 2, text);
    return platform::gdi::toQImage(picture.view());
}

void TAALabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QImage shown;
    // Any status but Ok leaves just the plain face colour, so a failed render still paints the
    // whole label.
    if (Guarded([&] { shown = Render(); }) == TAAStatus::Ok)
        painter.drawImage(0, 0, shown);
    else
        painter.fillRect(rect(), palette().color(QPalette::Button));
}

}  // namespace engine
