/*
 * Turns a signed colour value into red, green and blue bytes: a negative value is first looked up
 * in a fixed table by its low byte, and the packed result is then split exactly like a plain
 * colour.
 */
#include "common/kernels/colour.h"

#include <array>

namespace common::kernels {

namespace {

// Red sits in the low byte, so rgb(153, 180, 209) is 0x00D1B499.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

// The default scheme's colours by index (scroll bar, desktop, active
// caption, ..., menu bar).
constexpr std::array<std::uint32_t, 31> kSystemColours = {
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219),
    rgb(240, 240, 240), rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),
    rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(180, 180, 180), rgb(244, 247, 252),
    rgb(171, 171, 171), rgb(51, 153, 255),  rgb(255, 255, 255), rgb(240, 240, 240),
    rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(67, 78, 84),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),
    rgb(255, 255, 225), rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234),
    rgb(215, 228, 242), rgb(51, 153, 255),  rgb(240, 240, 240),
};

}  // namespace

std::uint32_t systemColour(int index) {
    if (index < 0 || index >= static_cast<int>(kSystemColours.size())) return 0;
    return kSystemColours[static_cast<std::size_t>(index)];
}

Rgb resolveColour(std::int32_t colour) {
    // The mask yields an index of 0 to 255 even from a negative value, so 0xFF00000F reads entry
    // 15, which is 0x00F0F0F0. The byte casts below ignore the top byte of a plain colour.
    const std::uint32_t value =
        colour < 0 ? systemColour(colour & 0xFF) : static_cast<std::uint32_t>(colour);
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

}  // namespace common::kernels
