#include "plugins/engine/colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "plugins/engine/qt_font.h"

namespace engine {

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(40, 18);
    setCursor(Qt::PointingHandCursor);
}

void TColourSwatch::SetColour(platform::gdi::Color colour) {
    colour_ = colour;
    update();
}

void TColourSwatch::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1),
                     isEnabled() ? toQColor(colour_) : palette().color(QPalette::Window));
    painter.end();
    QFrame::paintEvent(event);
}

void TColourSwatch::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button());
    QFrame::mousePressEvent(event);
}

}  // namespace engine
