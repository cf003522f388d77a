#pragma once

#include <string>

class QPainter;
class QRect;
class QString;

// The text of the status bar's one panel: "视频宽:720 | 视频高:576 | 25帧/秒".
std::string statusPanelText(int videoWidth, int videoHeight, double displayFps);

// A number in its shortest decimal form: 25, 29.97.
std::string shortestDecimal(double value);

// Draws `text` twice, offset by one pixel, for an engraved (flag false) or
// embossed (flag true) look: first in the highlight-text colour at the
// rectangle's top-left, then in the window-text colour one pixel further in
// (or back, when `raised`).
void Draw3DText(QPainter& canvas, QRect rect, bool raised, const QString& text);
