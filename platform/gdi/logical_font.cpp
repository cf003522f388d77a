#include "platform/gdi/logical_font.h"

#include <cstdlib>

namespace platform::gdi {

namespace {

constexpr int kDotsPerInch = 96;
constexpr int kPointsPerInch = 72;

// value * numerator / denominator, rounded half away from zero.
int mulDivRounded(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    long long magnitude = (std::llabs(product) + half) / denominator;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

}  // namespace

int heightFromPoints(int points) { return -mulDivRounded(points, kDotsPerInch, kPointsPerInch); }

int pointsFromHeight(int height) { return -mulDivRounded(height, kPointsPerInch, kDotsPerInch); }

}  // namespace platform::gdi
