/*
 * Draws one small woven tile and sets it as the window brush of a form.
 */
#include "tools/framedump/form_style.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace framedump {
namespace {

// A soft woven tile in the forms' green-grey.
QPixmap backgroundPicture() {
    QPixmap tile(16, 16);
    tile.fill(QColor(214, 228, 221));
    QPainter painter(&tile);
    painter.setPen(QColor(201, 218, 210));
    for (int i = 0; i < 16; i += 4) {
        painter.drawLine(i, 0, i, 15);
        painter.drawLine(0, i + 2, 15, i + 2);
    }
    return tile;
}

}  // namespace

void tileBackground(QWidget* form) {
    // Built on the first call and shared by later ones; that call must come after the QApplication
    // exists, as QPixmap needs it.
    static const QPixmap picture = backgroundPicture();
    QPalette palette = form->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

}  // namespace framedump
