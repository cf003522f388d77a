/*
 * Converts colours channel by channel between the engine's Color and QColor; fromQColor drops
 * alpha, and toQColor gives an opaque colour.
 */
#include "plugins/engine/qt_font.h"

namespace engine {

using platform::gdi::Color;

QColor toQColor(Color c) {
    return QColor(platform::gdi::redOf(c), platform::gdi::greenOf(c), platform::gdi::blueOf(c));
}

Color fromQColor(const QColor& c) {
    return platform::gdi::rgb(static_cast<std::uint8_t>(c.red()),
                              static_cast<std::uint8_t>(c.green()),
                              static_cast<std::uint8_t>(c.blue()));
}

}  // namespace engine
