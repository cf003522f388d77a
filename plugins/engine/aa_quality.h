#pragma once

#include <cstdint>

namespace engine {

// How finely text is supersampled before it is reduced to target pixels.
enum TAAQuality : std::uint8_t {
    aqHigh = 0,    // 4 x 4 work pixels per target pixel
    aqNormal = 1,  // 3 x 3
    aqLow = 2,     // 2 x 2
    aqNone = 3,    // no supersampling
};

constexpr int qualityScale(TAAQuality quality) {
    switch (quality) {
        case aqHigh:
            return 4;
        case aqNormal:
            return 3;
        case aqLow:
            return 2;
        case aqNone:
            return 1;
    }
    return 3;
}

}  // namespace engine
