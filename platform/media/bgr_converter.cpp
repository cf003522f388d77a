/*
 * Turns decoded frames of whatever pixel format libswscale accepts into BGR24 pictures of the same
 * size. convert() picks the colour matrix and range from the frame, scales into pixels_ and hands
 * out a view of that buffer, which last() can give again. The scaler context and the buffer are
 * kept between calls.
 */
#include "platform/media/bgr_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace platform::media {
namespace {

// The stream's colour matrix; a stream that does not say is taken as BT.709
// when it is high definition and BT.601 otherwise, as players do.
int matrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        default:
            // 1280x720 is taken as BT.709, 720x576 as BT.601.
            return frame->width > 1024 || frame->height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The YUVJ formats imply full range by themselves, even when the frame's range field does not say
// so.
bool fullRange(const AVFrame* frame) {
    if (frame->color_range == AVCOL_RANGE_JPEG) return true;
    switch (frame->format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return false;
    }
}

}  // namespace

BgrConverter::~BgrConverter() { sws_freeContext(scaler_); }

gdi::ImageView BgrConverter::convert(const AVFrame* frame) {
    // Cleared first, so that last() gives an empty view after a failed conversion, not a stale or
    // half-written picture.
    width_ = height_ = 0;
    if (frame->width <= 0 || frame->height <= 0) return {};
    const auto format = static_cast<AVPixelFormat>(frame->format);
    // Returns the same context while size and format stay the same, otherwise frees it and makes
    // another; the result must therefore replace scaler_.
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, format, frame->width,
                                   frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
    if (scaler_ == nullptr) return {};
    const AVPixFmtDescriptor* source = av_pix_fmt_desc_get(format);
    if (source != nullptr && (source->flags & AV_PIX_FMT_FLAG_RGB) == 0) {
        // From the source's matrix and range to full-range RGB.
        sws_setColorspaceDetails(scaler_, sws_getCoefficients(matrixOf(frame)),
                                 fullRange(frame) ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 0, 1 << 16, 1 << 16);
    }
    int stride = gdi::dibLineSize(24, frame->width);
    pixels_.resize(static_cast<std::size_t>(stride) * frame->height);
    std::uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    // The scaler returns the number of rows it put out; fewer than the full height counts as
    // failure.
    if (sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        frame->height)
        return {};
    width_ = frame->width;
    height_ = frame->height;
    return last();
}

gdi::ImageView BgrConverter::last() {
    if (width_ <= 0 || height_ <= 0) return {};
    // Points into pixels_ rather than at a copy, with the same row size as convert() used.
    return {pixels_.data(), width_, height_, gdi::dibLineSize(24, width_), gdi::PixelFormat::Bgr24};
}

}  // namespace platform::media
