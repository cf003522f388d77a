/*
 * Converts a grey or scaled background to a GDI-style bitmap, has the text-effect engine draw the
 * hint into it through a canvas, and converts that bitmap back to a QImage.
 */
#include "editor/banner.h"

#include "platform/gdi/canvas.h"
#include "platform/gdi/qt_image.h"
#include "platform/text/gbk.h"
#include "plugins/engine/aa_font.h"

QImage renderBanner(QSize size, const QImage& background) {
    using platform::gdi::rgb;
    QImage base(size, QImage::Format_RGB888);
    base.fill(QColor(230, 230, 230));
    // A null background keeps the grey fill; any other is stretched to the size without keeping
    // its aspect ratio.
    if (!background.isNull()) base = background.scaled(size);
    platform::gdi::Bitmap picture = platform::gdi::bitmapFromQImage(base);

    platform::gdi::Canvas canvas;
    // The canvas holds only a pointer, so picture must outlive it and receives the drawing.
    canvas.bitmap = &picture;
    canvas.font.logical.faceName = platform::text::utf8ToGbk("黑体");
    canvas.font.logical.charset = platform::gdi::kGb2312Charset;
    canvas.font.setSizePoints(10);
    canvas.brush.style = platform::gdi::BrushStyle::Clear;

    engine::TAAFontEx font(&canvas);
    engine::TAAEffect& effect = font.Effect();
    effect.Shadow().SetEnabled(true);
    effect.Shadow().SetOffsetX(1);
    effect.Shadow().SetOffsetY(1);
    effect.Gradual().SetEnabled(true);
    effect.Gradual().SetStartColor(rgb(195, 195, 195));
    effect.Gradual().SetEndColor(rgb(67, 67, 67));
    effect.Gradual().SetStyle(engine::gsCenterToTB);
    font.DrawEffectText(12, 5, platform::text::utf8ToGbk("打开或新建字幕文件后双击添加字幕"));
    return platform::gdi::toQImage(picture.view());
}
