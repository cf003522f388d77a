#pragma once

#include <QColor>

#include "platform/gdi/logical_font.h"

namespace engine {

// Between the engine's colours and Qt's, for the dialog.
QColor toQColor(platform::gdi::Color colour);
platform::gdi::Color fromQColor(const QColor& colour);

}  // namespace engine
