#include "platform/gdi/logical_font.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform::gdi {

namespace {

constexpr int kDotsPerInch = 96;
constexpr int kPointsPerInch = 72;

// value * numerator / denominator, rounded half away from zero; a result
// beyond +-INT_MAX stops there (so that it can still be negated).
int mulDivRounded(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    long long magnitude = (std::llabs(product) + half) / denominator;
    long long result = product < 0 ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(result, -std::numeric_limits<int>::max(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

int heightFromPoints(int points) { return -mulDivRounded(points, kDotsPerInch, kPointsPerInch); }

int pointsFromHeight(int height) { return -mulDivRounded(height, kPointsPerInch, kDotsPerInch); }

}  // namespace platform::gdi
