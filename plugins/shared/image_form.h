#pragma once

// TImageForm "图像浏览器": the preview of a caption dialog at full size.  A
// mouse button released over the picture picks the colour under the
// pointer, which the caption dialog then offers as its forced key colour.

#include <QDialog>
#include <QImage>
#include <functional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"

class QStatusBar;

namespace caption_plugin {

class TImageForm : public QDialog {
public:
    using PickHandler = std::function<void(platform::gdi::Color)>;

    // A copy of `preview` is shown; `onPick` hears every picked colour.
    TImageForm(QWidget* owner, const platform::gdi::ConstImageView& preview, PickHandler onPick);

    // Any button released at (x, y) of the picture: the colour there.
    void Image1MouseUp(int x, int y);

    QWidget* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    QImage image_;
    PickHandler onPick_;
};

}  // namespace caption_plugin
