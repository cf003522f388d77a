#pragma once

#include <QColor>
#include <QFont>

#include "platform/gdi/logical_font.h"

namespace engine {

// Between the engine's fonts and colours and Qt's, for the dialog.
QFont toQFont(const platform::gdi::Font& font);
// The face, size and style of a Qt font; the colour is kept from `colour`.
platform::gdi::Font fromQFont(const QFont& font, platform::gdi::Color colour);
QColor toQColor(platform::gdi::Color colour);
platform::gdi::Color fromQColor(const QColor& colour);

}  // namespace engine
