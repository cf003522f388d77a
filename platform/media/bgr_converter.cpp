#include "platform/media/bgr_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

BgrConverter::~BgrConverter() { sws_freeContext(scaler_); }

gdi::ImageView BgrConverter::convert(const AVFrame* frame) {
    if (frame->width <= 0 || frame->height <= 0) return {};
    // Full-range sources (JPEG-style) and the rest are told apart by
    // swscale itself from the frame's format; no scaling happens here.
    scaler_ = sws_getCachedContext(
        scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) return {};
    int stride = gdi::dibLineSize(24, frame->width);
    pixels_.resize(static_cast<std::size_t>(stride) * frame->height);
    std::uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return {pixels_.data(), frame->width, frame->height, stride, gdi::PixelFormat::Bgr24};
}

}  // namespace platform::media
