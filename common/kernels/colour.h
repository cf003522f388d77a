#pragma once

#include <cstdint>

namespace common::kernels {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour value as records and style files hold it: 0x00BBGGRR, or, when
// negative, a system colour whose index is the low byte (0xFF00000F is the
// face colour of buttons).  System colours resolve to the default desktop
// scheme, so pictures come out the same on every machine.
Rgb resolveColour(std::int32_t colour);

// 0x00BBGGRR of system colour `index`; black for an unknown index.
std::uint32_t systemColour(int index);

}  // namespace common::kernels
