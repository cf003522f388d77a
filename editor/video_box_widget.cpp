#include "editor/video_box_widget.h"

#include <QPainter>

VideoBoxWidget::VideoBoxWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoBoxWidget::setBackgroundPicture(const QImage& picture) {
    background_ = picture;
    update();
}

void VideoBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(background_));
}
