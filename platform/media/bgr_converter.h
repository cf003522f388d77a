#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"

struct AVFrame;
struct SwsContext;

namespace platform::media {

// Converts decoded frames to BGR24 rows (top row first, 4-byte aligned rows)
// in a buffer it owns and reuses.  One thread uses it at a time.
class BgrConverter {
public:
    BgrConverter() = default;
    ~BgrConverter();
    BgrConverter(const BgrConverter&) = delete;
    BgrConverter& operator=(const BgrConverter&) = delete;

    // The converted picture; valid until the next call.  Empty on failure.
    gdi::ImageView convert(const AVFrame* frame);
    // The picture of the last conversion, as it is now.
    gdi::ImageView last();

private:
    SwsContext* scaler_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::media
