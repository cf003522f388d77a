/*
 * Turns a double-click on the video box into the working frame while host-frame mode is on.
 * VideoWindowDblClick takes the picture's name from one registry key, checks and decodes the file,
 * moves it into the shared bitmap under its lock, then takes the frame number from a second key
 * and composes the box. A bad picture returns early with bitmap and number untouched, whereas a
 * failed registry read only warns and the box is still drawn from what the bitmap holds.
 */
#include "editor/plugins/host_frame.h"

#include <QImageReader>
#include <QPainter>

#include <system_error>

#include "common/handover_files.h"
#include "editor/cindralux_key.h"
#include "platform/gdi/qt_image.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace plugins {

namespace {

constexpr int kBoxWidth = 640;
constexpr int kBoxHeight = 384;

void warn(const std::string& text) { platform::ui::dialogs().warning("", text); }

}  // namespace

FittedSize fitHostFrame(int width, int height) {
    int k = 10000;
    // The factors compound: 1280 x 720 becomes 1279 x 719 at k = 9999, then 1278 x 718 at 9998.
    // Truncation takes at least one pixel off a positive side in each pass, so the loop ends; a
    // picture that already fits comes back unchanged.
    while (height > kBoxHeight || width > kBoxWidth) {
        k -= 1;
        width = static_cast<int>(std::int64_t{width} * k / 10000);
        height = static_cast<int>(std::int64_t{height} * k / 10000);
    }
    return {width, height};
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the zero byte in the set; without it the string would end after
    // the backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::optional<platform::gdi::Bitmap> readHostPicture(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 ||
        size.width() > kMaxHostPictureSide || size.height() > kMaxHostPictureSide)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return platform::gdi::bitmapFromQImage(image);
}

QImage composeHostFrameBmp(const QImage& noVideo, const platform::gdi::Bitmap& frame) {
    QImage box(kBoxWidth, kBoxHeight, QImage::Format_RGB32);
    box.fill(Qt::black);
    QPainter painter(&box);
    painter.drawImage(0, 0, noVideo);
    if (!frame.empty()) {
        const FittedSize fit = fitHostFrame(frame.width(), frame.height());
        // Centred: a 320 x 240 frame is drawn at (160, 72).
        const QRect target((kBoxWidth - fit.width) / 2, (kBoxHeight - fit.height) / 2, fit.width,
                           fit.height);
        painter.drawImage(target, platform::gdi::toQImage(frame.view()));
    }
    return box;
}

std::optional<QImage> VideoWindowDblClick(MediaState& media, platform::gdi::SharedBitmap& frame,
                                          const QImage& noVideo) {
    if (!media.HostFrameMode) return std::nullopt;
    if (auto path = platform::registry::openKey(cindralux::kPathKey)) {
        // The host names a file; the folder is always the editor's own temp/.
        const std::string name = path->readString("BmpName").value_or("None");
        if (name == "None") return std::nullopt;
        if (!isPlainFileName(name)) {
            warn("宿主图片名无效：" + name);
            return std::nullopt;
        }
        auto picture = readHostPicture((common::handover::tempFolder() / name).string());
        if (!picture) {
            warn("不能读取宿主图片：" + name);
            return std::nullopt;
        }
        // This guard ends with the block, so the lock is free again before it is taken for
        // composing below.
        std::lock_guard guard(frame.lock);
        frame.bitmap = std::move(*picture);
    } else {
        warn("注册表错误");
    }
    std::optional<std::int32_t> number;
    if (auto key = platform::registry::openKey(cindralux::kNumberKey))
        number = key->readInteger("Value");
    if (number)
        media.CurrentFrame = *number;
    else
        warn("注册表错误");

    std::lock_guard guard(frame.lock);
    return composeHostFrameBmp(noVideo, frame.bitmap);
}

}  // namespace plugins
