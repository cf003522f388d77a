#pragma once

#include <cstdint>

namespace platform::gdi {

// A colour value as the system stores it: 0x00BBGGRR (red in the lowest byte).
using Color = std::uint32_t;

constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Color>(red) | static_cast<Color>(green) << 8 |
           static_cast<Color>(blue) << 16;
}
constexpr std::uint8_t redOf(Color c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t greenOf(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t blueOf(Color c) { return static_cast<std::uint8_t>(c >> 16); }

}  // namespace platform::gdi
