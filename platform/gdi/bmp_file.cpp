/*
 * Writes and reads uncompressed 24-bit BMP files, assembling the headers byte by byte so that the
 * byte order of the machine does not matter. Both directions use dibLineSize for the padded row
 * length and Bitmap::row to reach rows from the top.
 */
#include "platform/gdi/bmp_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform::gdi {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kMaxSide = 1 << 15;

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    // The top byte is widened before its shift, since a value of 128 or more would not fit a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

Status writeBmp24(const std::filesystem::path& path, const Bitmap& picture) {
    if (picture.format() != PixelFormat::Bgr24) return Status::failure("not a 24-bit picture");
    const int width = picture.width();
    const int height = picture.height();
    const int line = dibLineSize(24, width);
    // A 5 x 2 picture has 16-byte lines and 32 image bytes, so the file size is 14 + 40 + 32 = 86.
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(line) * height;

    std::uint8_t header[kFileHeaderBytes + kInfoHeaderBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, kFileHeaderBytes + kInfoHeaderBytes + imageBytes);
    put32(header + 10, kFileHeaderBytes + kInfoHeaderBytes);
    std::uint8_t* info = header + kFileHeaderBytes;
    put32(info, kInfoHeaderBytes);
    put32(info + 4, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as bottom-up, which both branches below deliver.
    put32(info + 8, static_cast<std::uint32_t>(height));
    put16(info + 12, 1);
    put16(info + 14, 24);
    put32(info + 20, imageBytes);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::failure("cannot create " + path.string());
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // The stored bytes match the file only if row order and stride both agree; other layouts go
    // row by row.
    if (picture.rowOrder() == RowOrder::BottomUp && picture.strideBytes() == line) {
        // Already the file's rows: one write.
        out.write(reinterpret_cast<const char*>(picture.bits()), imageBytes);
    } else {
        // The copy below touches width * 3 bytes, so the padding stays zero.
        std::vector<char> row(static_cast<std::size_t>(line), 0);
        for (int y = height - 1; y >= 0; --y) {
            std::memcpy(row.data(), picture.row(y), static_cast<std::size_t>(width) * 3);
            out.write(row.data(), line);
        }
    }
    // Pushes out buffered bytes so that a late write error shows in the check.
    out.flush();
    if (!out) return Status::failure("cannot write " + path.string());
    return Status::success();
}

std::optional<Bitmap> readBmp24(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint8_t header[kFileHeaderBytes + kInfoHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (header[0] != 'B' || header[1] != 'M') return std::nullopt;
    const std::uint8_t* info = header + kFileHeaderBytes;
    const std::uint32_t dataOffset = get32(header + 10);
    const std::int32_t width = static_cast<std::int32_t>(get32(info + 4));
    const std::int32_t rawHeight = static_cast<std::int32_t>(get32(info + 8));
    // Longer info headers are accepted, which is why the pixels are found through dataOffset and
    // not at byte 54.
    if (get32(info) < kInfoHeaderBytes || get16(info + 14) != 24 || get32(info + 16) != 0)
        return std::nullopt;
    // The range check comes before the negation and the allocation: the smallest 32-bit value has
    // no positive counterpart.
    if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide ||
        rawHeight > kMaxSide)
        return std::nullopt;
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const int line = dibLineSize(24, width);

    Bitmap picture(width, height, PixelFormat::Bgr24);
    in.seekg(dataOffset);
    std::vector<char> row(static_cast<std::size_t>(line));
    for (int i = 0; i < height; ++i) {
        // A file that ends early gives an empty optional, not a partly filled picture.
        if (!in.read(row.data(), line)) return std::nullopt;
        // In a bottom-up file of height 3, the first stored row is y = 2.
        int y = bottomUp ? height - 1 - i : i;
        std::memcpy(picture.row(y), row.data(), static_cast<std::size_t>(width) * 3);
    }
    return picture;
}

}  // namespace platform::gdi
