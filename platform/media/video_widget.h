#pragma once

#include <QImage>
#include <QWidget>
#include <mutex>

#include "platform/media/player.h"

namespace platform::media {

// The video window: shows the frames the streaming thread presents, scaled
// into the widget's rectangle with the picture's proportions kept.  With no
// frame (or after clear()) it shows its idle picture, if any.
// Detach it from the player before it is destroyed.
class VideoWidget : public QWidget, public VideoRenderer {
public:
    explicit VideoWidget(QWidget* parent = nullptr);

    void present(const gdi::ConstImageView& frame, std::int64_t time100ns) override;
    void clear();
    void setIdlePicture(const QImage& picture);
    // A copy of the frame shown last (empty when none); for tests and views.
    QImage currentFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex lock_;  // guards frame_: the streaming thread writes it
    QImage frame_;
    QImage idle_;  // UI thread only
};

}  // namespace platform::media
