#include "shared/math/degrees.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The error of p = a * b as a double, exactly (Dekker's product; b has at
// most 26 significant bits, so only a is split).
double productError(double a, double b, double p) {
    const double split = a * 134217729.0;  // 2^27 + 1
    const double high = split - (split - a);
    const double low = a - high;
    return (high * b - p) + low * b;
}

// The float next to f in the direction of `towards`.
float neighbour(float f, double towards) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const bool awayFromZero = (towards > f) == (f > 0 || (f == 0 && towards > 0));
    if (f == 0) bits = (towards > 0 ? 0u : 0x80000000u) | 1u;
    else bits += awayFromZero ? 1 : -1;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

float radiansToDegrees(double radians) {
    const double k = kRadToDeg;
    const double p = radians * k;
    const float nearest = static_cast<float>(p);
    if (!std::isfinite(p) || static_cast<double>(nearest) == p) return nearest;
    // Every midpoint between two floats is a double, so the double product
    // crosses none; only a product that is a midpoint itself needs its error.
    const float other = neighbour(nearest, p);
    if ((static_cast<double>(nearest) + static_cast<double>(other)) * 0.5 != p) return nearest;
    const double error = productError(radians, k, p);
    if (error == 0) return nearest;
    return (error > 0) == (other > nearest) ? other : nearest;
}
