#pragma once

#include <QColor>

class QWidget;

namespace framedump {

// The colour of the folder form's lists.
inline const QColor kListColour{191, 212, 203};

// Tiles a form's background with the converter's background picture.
void tileBackground(QWidget* form);

}  // namespace framedump
