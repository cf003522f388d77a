/*
 * Loads a filter library and carries pictures between top-down 24-bit bitmaps and the bottom-up,
 * padded ones a filter works on. A caller fills a source DibPicture, passes it with a destination
 * in a block from runBlock, and converts the destination back. The block only points at the
 * pictures and keys, so they must outlive the calls made with it.
 */
#include "platform/ulead/filter_host.h"

#include <algorithm>
#include <cstring>

namespace platform::ulead {

Status loadUleadFilter(const std::filesystem::path& path, UleadFilter& filter) {
    if (!filter.library.load(path)) return Status::failure(filter.library.error());
    filter.exports.vfExpress = filter.library.function<int(VftFilterRecord*)>("vfExpress");
    filter.exports.vfGetInfo =
        filter.library.function<int(void*, void*, int, VftKeySequence*)>("vfGetInfo");
    filter.exports.vfAction = filter.library.function<int(void*, VftActionBlock*)>("vfAction");
    // After this failure the exports may still hold addresses from the unloaded library, so they
    // must not be called.
    if (!filter.exports.vfExpress || !filter.exports.vfGetInfo || !filter.exports.vfAction) {
        filter.library.unload();
        return Status::failure(path.string() +
                               " is not a video filter: it lacks vfExpress, vfGetInfo or vfAction");
    }
    return Status::success();
}

// Adding 3 and clearing the low two bits rounds a row up to a multiple of 4: 5 pixels of 24 bits
// take 15 bytes and get a stride of 16. stride_ is declared before bits_, so it is ready when the
// buffer is sized.
DibPicture::DibPicture(int width, int height, int bitCount)
    : stride_(((bitCount / 8) * std::max(width, 0) + 3) & ~3),
      bits_(static_cast<std::size_t>(stride_) * std::max(height, 0)) {
    header_.size = sizeof(VftBitmapHeader);
    header_.width = width;
    header_.height = height;
    header_.planes = 1;
    header_.bitCount = static_cast<std::uint16_t>(bitCount);
    header_.imageBytes = static_cast<std::uint32_t>(bits_.size());
}

void DibPicture::assign(const gdi::Bitmap& picture) {
    const int rows = std::min(picture.height(), header_.height);
    const int bytesPerPixel = header_.bitCount / 8;
    const int width = std::min(picture.width(), header_.width);
    for (int y = 0; y < rows; ++y) {
        // Picture row 0 lands in the last stored row. Where the picture is smaller than the
        // bitmap, the remaining rows and pixels keep their old contents.
        std::uint8_t* row = storedRow(header_.height - 1 - y);
        const std::uint8_t* from = picture.row(y);
        for (int x = 0; x < width; ++x) std::memcpy(row + x * bytesPerPixel, from + 3 * x, 3);
    }
}

gdi::Bitmap DibPicture::toBitmap() const {
    gdi::Bitmap picture(header_.width, header_.height, gdi::PixelFormat::Bgr24);
    const int bytesPerPixel = header_.bitCount / 8;
    for (int y = 0; y < header_.height; ++y) {
        const std::uint8_t* row =
            bits_.data() + static_cast<std::size_t>(header_.height - 1 - y) * stride_;
        for (int x = 0; x < header_.width; ++x)
            std::memcpy(picture.row(y) + 3 * x, row + x * bytesPerPixel, 3);
    }
    return picture;
}

VftActionBlock runBlock(int action, DibPicture& source, DibPicture& destination,
                        VftKeySequence* keys, VftMessageProc message) {
    VftActionBlock block{};
    block.action = action;
    block.keyMode = keys ? keys->keyCount : 0;
    block.keys = keys;
    block.message = message;
    block.header = &source.header();
    block.sourceBits = source.bits();
    block.destinationBits = destination.bits();
    return block;
}

}  // namespace platform::ulead
