#include "platform/avisynth/plugin_interface.h"

#include <cstring>
#include <new>

namespace platform::avisynth {

int VideoInfo::BytesPerPixel() const {
    switch (pixelType) {
        case kRgb24:
            return 3;
        case kRgb32:
            return 4;
        case kYuy2:
            return 2;
        case kYv12:
            return 1;
        default:
            return 0;
    }
}

VideoFrame* VideoFrame::Create(int rowSize, int height, int pitch, int align) {
    if (rowSize < 0 || height < 0 || pitch < rowSize) return nullptr;
    if (align < 1 || (align & (align - 1)) != 0) align = 16;
    const std::size_t bytes = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    auto* bits = static_cast<std::uint8_t*>(
        ::operator new(bytes ? bytes : 1, std::align_val_t(static_cast<std::size_t>(align))));
    std::memset(bits, 0, bytes);
    return new VideoFrame(rowSize, height, pitch, align, bits);
}

VideoFrame::~VideoFrame() {
    ::operator delete(bits_, std::align_val_t(static_cast<std::size_t>(align_)));
}

void VideoFrame::Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const AVSValue& AVSValue::operator[](int index) const {
    static const AVSValue nothing;
    if (IsArray()) return index >= 0 && index < int_ ? array_[index] : nothing;
    return index == 0 ? *this : nothing;
}

ScriptError::~ScriptError() = default;

}  // namespace platform::avisynth
