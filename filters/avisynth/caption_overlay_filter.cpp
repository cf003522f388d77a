#include "filters/avisynth/caption_overlay_filter.h"

#include <algorithm>
#include <cstring>

#include "filters/avisynth/korrand.h"

namespace filters::avisynth {

CaptionOverlayFilter::CaptionOverlayFilter(PClip child, IScriptEnvironment* env)
    : GenericVideoFilter(std::move(child)) {
    if (!vi_.IsRGB24()) env->ThrowError(kRgb24Required);
    korrand::openForInstance();
}

PVideoFrame CaptionOverlayFilter::GetFrame(int n, IScriptEnvironment* env) {
    PVideoFrame source = child_->GetFrame(n, env);
    PVideoFrame frame = env->NewVideoFrame(vi_, 16);
    const std::uint8_t* from = source->GetReadPtr();
    std::uint8_t* to = frame->GetWritePtr();
    // Each row by its own frame's pitch: the child's frames need not be laid
    // out like the new one.
    const int rows = std::min(source->GetHeight(), frame->GetHeight());
    const auto rowBytes =
        static_cast<std::size_t>(std::min(source->GetRowSize(), frame->GetRowSize()));
    for (int y = 0; y < rows; ++y) {
        std::memcpy(to, from, rowBytes);
        from += source->GetPitch();
        to += frame->GetPitch();
    }
    korrand::paint(frame->GetWritePtr(), frame->GetHeight(), frame->GetRowSize() / 3, n,
                   frame->GetPitch());
    return frame;
}

}  // namespace filters::avisynth
