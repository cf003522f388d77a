#pragma once

#include <QImage>
#include <string>

namespace engine {

// A picture a texture fills text with, as loaded from a file: any format
// Qt's image readers know (BMP, PNG, JPEG, GIF, ICO).  Icons keep their
// transparency and are drawn over what lies below.
class TexturePicture {
public:
    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsIcon() const { return icon_; }
    // The pixels as premultiplied ARGB (opaque except for icons and pictures with alpha).
    const QImage& Image() const { return image_; }

    // Reads a picture file; on failure throws EInvalidGraphic and keeps
    // the picture as it was.
    void LoadFromFile(const std::string& pathUtf8);
    void SetImage(const QImage& image, bool icon = false);
    void Clear();

    friend bool operator==(const TexturePicture& a, const TexturePicture& b) {
        return a.icon_ == b.icon_ && a.image_ == b.image_;
    }

private:
    QImage image_;
    bool icon_ = false;
};

}  // namespace engine
