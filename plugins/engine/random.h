#pragma once

#include <cstdint>

namespace engine {

// The small generator behind spray and noise (xorshift32): fast, and the
// same sequence on every run, so a caption comes out the same each time.
class Random {
public:
    explicit Random(std::uint32_t seed = 0x2545F491u) : state_(seed ? seed : 1) {}

    // A value in [0, n); 0 when n <= 0.
    int below(int n) {
        if (n <= 0) return 0;
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(
            (static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t state_;
};

}  // namespace engine
