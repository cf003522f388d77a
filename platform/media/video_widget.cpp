#include "platform/media/video_widget.h"

#include <QPainter>
#include <cstring>

namespace platform::media {

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoWidget::present(const gdi::ConstImageView& frame, std::int64_t) {
    {
        std::lock_guard guard(lock_);
        if (frame_.width() != frame.width || frame_.height() != frame.height)
            frame_ = QImage(frame.width, frame.height, QImage::Format_BGR888);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(frame_.scanLine(y), frame.row(y),
                        static_cast<std::size_t>(frame.width) * 3);
    }
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void VideoWidget::clear() {
    {
        std::lock_guard guard(lock_);
        frame_ = QImage();
    }
    update();
}

void VideoWidget::setIdlePicture(const QImage& picture) {
    idle_ = picture;
    update();
}

QImage VideoWidget::currentFrame() const {
    std::lock_guard guard(lock_);
    return frame_.copy();
}

void VideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    std::lock_guard guard(lock_);
    if (frame_.isNull()) {
        if (!idle_.isNull()) painter.drawImage(QPoint(0, 0), idle_);
        return;
    }
    QSize fitted = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
}

}  // namespace platform::media
