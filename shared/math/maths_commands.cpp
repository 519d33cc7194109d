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

double sinD(double x) { return std::sin(x); }
double cosD(double x) { return std::cos(x); }
double tanD(double x) { return std::tan(x); }
double asinD(double x) { return std::asin(x); }
double acosD(double x) { return std::acos(x); }
double atanD(double x) { return std::atan(x); }
double sqrtD(double x) { return std::sqrt(x); }
double floorD(double x) { return std::floor(x); }
double ceilD(double x) { return std::ceil(x); }
double expD(double x) { return std::exp(x); }
double logD(double x) { return std::log(x); }
double log10D(double x) { return std::log10(x); }

}  // namespace

RandomGenerator& generator() {
    static RandomGenerator instance;
    return instance;
}

// The angle is rounded to a float before the function sees it.
float sinDeg(float degrees) { return unary<sinD>(degrees * kDegToRad); }
float cosDeg(float degrees) { return unary<cosD>(degrees * kDegToRad); }
float tanDeg(float degrees) { return unary<tanD>(degrees * kDegToRad); }
float asinDeg(float x) { return inDegrees<asinD>(x); }
float acosDeg(float x) { return inDegrees<acosD>(x); }
float atanDeg(float x) { return inDegrees<atanD>(x); }

float atan2Deg(float y, float x) {
    FullFpuPrecision precision;
    return radiansToDegrees(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float sqr(float x) { return unary<sqrtD>(x); }
float floorF(float x) { return unary<floorD>(x); }
float ceilF(float x) { return unary<ceilD>(x); }
float expF(float x) { return unary<expD>(x); }
float logF(float x) { return unary<logD>(x); }
float log10F(float x) { return unary<log10D>(x); }

void seedRnd(int seed) { generator().setSeed(seed); }
int rndSeed() { return generator().seed(); }

}  // namespace maths
