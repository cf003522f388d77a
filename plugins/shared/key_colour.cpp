/*
 * Works out key colours with plain integer arithmetic on 0x00BBGGRR values.
 */
#include "plugins/shared/key_colour.h"

#include <cstdint>

namespace caption_plugin {

using platform::gdi::blueOf;
using platform::gdi::greenOf;
using platform::gdi::redOf;
using platform::gdi::rgb;

// The channels are not averaged apart, so a remainder spills into the channel below: 0x000100 and
// 0 give 0x000080, green turning into red.
Color gradientMidColour(Color start, Color end) {
    // Colour values are 24-bit, so the sum stays far inside 32 bits.
    const std::int64_t sum =
        std::int64_t{start & 0xFFFFFF} * 50 + std::int64_t{end & 0xFFFFFF} * 50;
    return static_cast<Color>(sum / 100);
}

Color keyNear(Color base) {
    std::uint8_t r = redOf(base), g = greenOf(base), b = blueOf(base);
    // The bound of 20 keeps the subtraction from wrapping. Otherwise some channel is at most 20
    // and rises, so the key always differs from the base: (0, 200, 145) gives (10, 200, 155).
    if (r > 20 && g > 20 && b > 20) {
        r -= 10;
        g -= 10;
        b -= 10;
    } else {
        const auto lift = [](std::uint8_t& c) {
            if (c <= 145) c += 10;
        };
        lift(r);
        lift(g);
        lift(b);
    }
    return rgb(r, g, b);
}

Color keyColour(bool forced, Color forcedColour, Color base) {
    return forced ? (forcedColour & 0xFFFFFF) : keyNear(base);
}

}  // namespace caption_plugin
