#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/module/module.h"
#include "platform/status.h"
#include "platform/ulead/vft32.h"

// What a Ulead host does with a filter library: load it, and hand it
// bitmaps in action blocks.
namespace platform::ulead {

struct UleadFilter {
    module::Library library;
    VftExports exports{};
};
// Loads a filter library and binds vfExpress, vfGetInfo and vfAction.
Status loadUleadFilter(const std::filesystem::path& path, UleadFilter& filter);

// A bottom-up device-independent bitmap with its header, rows padded to 4.
class DibPicture {
public:
    DibPicture(int width, int height, int bitCount = 24);

    const VftBitmapHeader& header() const { return header_; }
    std::uint8_t* bits() { return bits_.data(); }
    const std::uint8_t* bits() const { return bits_.data(); }
    int stride() const { return stride_; }
    std::size_t sizeBytes() const { return bits_.size(); }
    // Stored row r (0: the bottom picture row).
    std::uint8_t* storedRow(int r) { return bits_.data() + static_cast<std::size_t>(r) * stride_; }

    // From and to a 24-bit picture held top row first.
    void assign(const gdi::Bitmap& picture);
    gdi::Bitmap toBitmap() const;

private:
    VftBitmapHeader header_{};
    int stride_;
    std::vector<std::uint8_t> bits_;
};

// An action block for a run's begin (1), process (2) or end (3) over two
// bitmaps of one size.
VftActionBlock runBlock(int action, DibPicture& source, DibPicture& destination,
                        VftKeySequence* keys, VftMessageProc message);

}  // namespace platform::ulead
