#include "tools/framedump/frame_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/gdi/bmp_file.h"

namespace framedump {

using platform::gdi::Bitmap;
using platform::gdi::PixelFormat;
using platform::gdi::RowOrder;

int nameDigits(int frameCount) {
    int digits = 1;
    for (int last = frameCount - 1; last >= 10; last /= 10) ++digits;
    return digits;
}

std::string bmpName(const std::string& prefix, int n, int digits) {
    std::string number = std::to_string(n);
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return prefix + number + ".bmp";
}

AviinitResult FrameExport::open(const std::filesystem::path& temp) {
    close();
    AviinitResult result = avi_.Aviinit(temp);
    if (result != AviinitResult::Ok) return result;
    fd_ = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return AviinitResult::CannotOpen;
    const VideoFormat& format = avi_.videoFormat();
    picture_.reset(format.width, format.height < 0 ? -format.height : format.height,
                   PixelFormat::Bgr24, format.height < 0 ? RowOrder::TopDown : RowOrder::BottomUp);
    return AviinitResult::Ok;
}

void FrameExport::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// The frame's data lies at its chunk's base offset plus its own offset.
bool FrameExport::readFrame(int n) {
    if (fd_ < 0 || n < 0 || n >= avi_.frameCount()) return false;
    const int k = avi_.excel(n + 1);
    if (k == 0) return false;
    const FrameEntry& entry = avi_.entry(n);
    if (entry.size > picture_.sizeBytes()) return false;
    if (!Fseek(fd_, static_cast<std::int64_t>(avi_.chunk(k).baseOffset), SEEK_SET) ||
        !Fseek(fd_, entry.offset, SEEK_CUR) || !readFully(fd_, picture_.bits(), entry.size))
        return false;
    std::memset(picture_.bits() + entry.size, 0, picture_.sizeBytes() - entry.size);
    // The temporary file is read once: the frame's bytes are released at
    // once, so that they need not be written back to the disk meanwhile
    // (where a file system cannot, they stay until the file is deleted).
    ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                static_cast<off_t>(avi_.chunk(k).baseOffset + entry.offset), entry.size);
    return true;
}

platform::Status FrameExport::saveFrame(const std::string& prefix, int n) const {
    return platform::gdi::writeBmp24(bmpName(prefix, n, nameDigits(avi_.frameCount())), picture_);
}

}  // namespace framedump
