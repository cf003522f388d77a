/*
 * Shows the picture unscaled above a status bar and turns a mouse release on it into a colour for
 * the caller's handler. The box draws the image from its own corner, so widget coordinates are
 * pixel coordinates; it passes them to the form, which checks them and reads the pixel.
 */
#include "plugins/shared/image_form.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/gdi/qt_image.h"

namespace caption_plugin {

namespace {

constexpr int kStatusBarHeight = 22;

class PictureBox : public QWidget {
public:
    // Both references point into the form, whose image must be filled before the box is built,
    // because the box takes its size from it.
    PictureBox(const QImage& image, TImageForm& form, QWidget* parent)
        : QWidget(parent), image_(image), form_(form) {
        setObjectName("Image1");
        setFixedSize(image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.Image1MouseUp(at.x(), at.y());
    }

private:
    const QImage& image_;
    TImageForm& form_;
};

}  // namespace

TImageForm::TImageForm(QWidget* owner, const platform::gdi::ConstImageView& preview,
                       PickHandler onPick)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      image_(platform::gdi::toQImage(preview)),
      onPick_(std::move(onPick)) {
    setObjectName("ImageForm");
    setWindowTitle("图像浏览器");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image1 = new PictureBox(image_, *this, this);
    layout->addWidget(Image1, 0, Qt::AlignTop | Qt::AlignLeft);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->showMessage("可以在图像字幕区域点击鼠标左键选取强制字幕底色");
    layout->addWidget(StatusBar1);
    // With no margins or spacing the two parts fill the form exactly: a 720 x 576 picture gives
    // 720 x 598.
    setFixedSize(image_.width(), image_.height() + kStatusBarHeight);
}

void TImageForm::Image1MouseUp(int x, int y) {
    // Qt sends the release to the widget that was pressed, even after a drag outside it, so the
    // point can lie off the picture.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    const QRgb pixel = image_.pixel(x, y);
    if (onPick_)
        onPick_(platform::gdi::rgb(static_cast<std::uint8_t>(qRed(pixel)),
                                   static_cast<std::uint8_t>(qGreen(pixel)),
                                   static_cast<std::uint8_t>(qBlue(pixel))));
}

}  // namespace caption_plugin
