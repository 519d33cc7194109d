#include "shared/math/maths_commands.h"

#include <cmath>

#include "shared/math/degrees.h"
#include "shared/math/fpu_precision.h"

namespace maths {
namespace {

// The C library works in double at full precision; arguments widen from
// float and results narrow to float.
template <double (*Fn)(double)>
float unary(float x) {
    FullFpuPrecision precision;
    return static_cast<float>(Fn(static_cast<double>(x)));
}

template <double (*Fn)(double)>
float inDegrees(float x) {
    FullFpuPrecision precision;
    return radiansToDegrees(Fn(static_cast<double>(x)));
}

}  // namespace

RandomGenerator& generator() {
    static RandomGenerator instance;
    return instance;
}

// The angle is rounded to a float before the function sees it.
float sinDeg(float degrees) { return unary<std::sin>(degrees * kDegToRad); }
float cosDeg(float degrees) { return unary<std::cos>(degrees * kDegToRad); }
float tanDeg(float degrees) { return unary<std::tan>(degrees * kDegToRad); }
float asinDeg(float x) { return inDegrees<std::asin>(x); }
float acosDeg(float x) { return inDegrees<std::acos>(x); }
float atanDeg(float x) { return inDegrees<std::atan>(x); }

float atan2Deg(float y, float x) {
    FullFpuPrecision precision;
    return radiansToDegrees(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float sqr(float x) { return unary<std::sqrt>(x); }
float floorF(float x) { return unary<std::floor>(x); }
float ceilF(float x) { return unary<std::ceil>(x); }
float expF(float x) { return unary<std::exp>(x); }
float logF(float x) { return unary<std::log>(x); }
float log10F(float x) { return unary<std::log10>(x); }

void seedRnd(int seed) { generator().setSeed(seed); }
int rndSeed() { return generator().seed(); }

}  // namespace maths
