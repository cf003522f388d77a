/*
 * Holds one picture in a single pixel format plus an icon flag; loading decodes the file and
 * passes the result through SetImage, the one place that converts.
 */
#include "plugins/engine/texture_picture.h"

#include <QImageReader>

#include "plugins/engine/effect.h"

namespace engine {

void TexturePicture::LoadFromFile(const std::string& pathUtf8) {
    QImageReader reader(QString::fromStdString(pathUtf8));
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    if (image.isNull()) throw EInvalidGraphic(reader.errorString().toStdString());
    SetImage(image, format == "ico" || format == "cur");
}

void TexturePicture::SetImage(const QImage& image, bool icon) {
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image never counts as an icon, so it compares equal to a cleared picture.
    icon_ = icon && !image_.isNull();
}

void TexturePicture::Clear() {
    image_ = QImage();
    icon_ = false;
}

}  // namespace engine
