/*
 * Shows the splash picture in a frameless window cut to the picture's outline. The constructor
 * fixes size and place; each show event then loads the picture, trims its outline and derives both
 * pixmap and mask from the trimmed copy, so the two agree.
 */
#include "editor/show_form.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QScreen>

#include <cstring>

#include "editor/resources.h"
#include "editor/splash_region.h"

namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 127;

platform::gdi::Bitmap toBitmap(const QImage& image) {
    QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    platform::gdi::Bitmap bitmap(rgb.width(), rgb.height(), platform::gdi::PixelFormat::Bgr24);
    // Copied row by row because QImage pads its rows to four bytes; only the pixel bytes are
    // taken.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bitmap.row(y), rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 3);
    return bitmap;
}

QImage toImage(const platform::gdi::Bitmap& bitmap) {
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_BGR888);
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.row(y), static_cast<std::size_t>(bitmap.width()) * 3);
    return image;
}

}  // namespace

TShowForm::TShowForm() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::SplashScreen) {
    // The picture's resource path resolves only once the static library's resources are
    // registered.
    registerEditorResources();
    setObjectName(QStringLiteral("ShowForm"));
    setFixedSize(kClientWidth, kClientHeight);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TShowForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Cuts the window to the picture's shape: the ring pass, then the region of
// every pixel that is not the key colour.
void TShowForm::FormShow() {
    platform::gdi::Bitmap picture = toBitmap(QImage(QStringLiteral(":/editor/splash.png")));
    cutOutlineRing(picture);
    Image1->setPixmap(QPixmap::fromImage(toImage(picture)));
    const platform::gdi::Region region = shapeRegion(picture, kClientWidth, kClientHeight);
    QRegion shape;
    // QRect takes a width where Rect has an exclusive right edge: left 2 and right 5 become 3
    // pixels.
    for (const platform::gdi::Rect& r : region.rects())
        shape += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    setMask(shape);
}
