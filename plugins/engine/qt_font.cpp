#include "plugins/engine/qt_font.h"

#include <algorithm>

#include "platform/gdi/font_alias.h"
#include "platform/text/gbk.h"

namespace engine {

using platform::gdi::Color;

QFont toQFont(const platform::gdi::Font& font) {
    const platform::gdi::LogicalFont& lf = font.logical;
    QFont q(QString::fromStdString(
        platform::gdi::resolveFontFamily(platform::text::gbkToUtf8(lf.faceName))));
    if (lf.height < 0)
        q.setPixelSize(-lf.height);
    else if (lf.height > 0)
        q.setPixelSize(lf.height);
    q.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 100, 900)));
    q.setItalic(lf.italic);
    q.setUnderline(lf.underline);
    q.setStrikeOut(lf.strikeOut);
    return q;
}

platform::gdi::Font fromQFont(const QFont& q, Color colour) {
    platform::gdi::Font font;
    font.logical.faceName = platform::text::utf8ToGbk(q.family().toStdString());
    font.logical.height =
        q.pointSize() > 0 ? platform::gdi::heightFromPoints(q.pointSize()) : -q.pixelSize();
    font.logical.weight = q.weight();
    font.logical.italic = q.italic();
    font.logical.underline = q.underline();
    font.logical.strikeOut = q.strikeOut();
    font.logical.charset = platform::gdi::kGb2312Charset;
    font.color = colour;
    return font;
}

QColor toQColor(Color c) {
    return QColor(platform::gdi::redOf(c), platform::gdi::greenOf(c), platform::gdi::blueOf(c));
}

Color fromQColor(const QColor& c) {
    return platform::gdi::rgb(static_cast<std::uint8_t>(c.red()),
                              static_cast<std::uint8_t>(c.green()),
                              static_cast<std::uint8_t>(c.blue()));
}

}  // namespace engine
