#pragma once

#include <QImage>
#include <QWidget>

// The video box.  Without a picture of its own it shows its background
// brush: the no-video picture, or nothing.
class VideoBoxWidget : public QWidget {
public:
    explicit VideoBoxWidget(QWidget* parent = nullptr);

    // The picture tiled behind the video; a null image clears the brush.
    void setBackgroundPicture(const QImage& picture);
    bool hasBackgroundPicture() const { return !background_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage background_;
};
