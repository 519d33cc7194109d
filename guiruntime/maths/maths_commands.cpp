// The maths and random-number commands. The C library's double-precision
// functions run at full x87 precision; the generator's step is Main's.
#include <cmath>
#include <cstdint>
#include <utility>

#include "guiruntime/run/system_commands.h"
#include "shared/math/fpu_precision.h"
#include "shared/math/random_generator.h"
#include "shared/run/command_thunk.h"

namespace {

// Turns C library functions into float commands through three templates, which differ in whether
// degrees are converted before the call, after it or not at all, and binds each to a signature.
// Rnd, Rand, SeedRnd and RndSeed share one generator, so a draw by one command shifts what the
// next draw gives.
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.2957802f;

RandomGenerator generator;

template <double (*Fn)(double)>
float plain(float x) {
    // A named object lives until the result is computed and narrowed; an unnamed temporary would
    // be gone before Fn runs.
    FullFpuPrecision precision;
    return static_cast<float>(Fn(x));
}

template <double (*Fn)(double)>
float ofDegrees(float degrees) {
    FullFpuPrecision precision;
    return static_cast<float>(Fn(degrees * kDegToRad));
}

template <double (*Fn)(double)>
float inDegrees(float x) {
    FullFpuPrecision precision;
    // An input beyond -1 to 1 makes asin and acos return NaN, which passes through the scaling.
    return static_cast<float>(Fn(x) * kRadToDeg);
}

float atan2Command(float y, float x) {
    FullFpuPrecision precision;
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * kRadToDeg);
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

// A value from 0 up to but not including 1 from bits 4 to 27 of the seed.
float rndCommand(float from, float to) {
    const int32_t seed = generator.step();
    // The mask keeps 24 significant bits, which a float holds exactly. With the low four bits
    // kept, 268435455 would round up to 268435456 and u could reach 1.
    const float u = static_cast<float>(seed & 0x0FFFFFF0) * (1.0f / 268435456.0f);
    return from + u * (to - from);
}

int randCommand(int from, int to) {
    // With to defaulting to 1, Rand(6) arrives as 6 and 1 and becomes 1 to 6.
    if (to < from) std::swap(from, to);
    const int32_t s1 = generator.step();
    const int32_t s2 = generator.step();
    // The second draw, scaled below 4, fills the place of the two bits cleared in the first, so
    // both join into one 53-bit fraction.
    const double r = (static_cast<double>(s1 & 0x1FFFFFFC) + static_cast<double>(s2 & 0x1FFFFFF8) * 0x1p-27) * 0x1p-29;
    // Widened first, since the full int span overflows 32 bits; the 1 makes both ends reachable.
    // For 1 to 6 and r 0.5, 3 is added to 1, giving 4.
    const double range = static_cast<double>(static_cast<int64_t>(to) - from + 1);
    return static_cast<int>(static_cast<int64_t>(from) + static_cast<int64_t>(r * range));
}

void seedRnd(int seed) {
    generator.setSeed(seed);
}

int rndSeed() {
    return generator.seed();
}

}  // namespace

void registerMathsCommands(SymbolAdder add) {
    registerCommand<ofDegrees<sinD>>(add, "#Sin#degrees");
    registerCommand<ofDegrees<cosD>>(add, "#Cos#degrees");
    registerCommand<ofDegrees<tanD>>(add, "#Tan#degrees");
    registerCommand<inDegrees<asinD>>(add, "#ASin#float");
    registerCommand<inDegrees<acosD>>(add, "#ACos#float");
    registerCommand<inDegrees<atanD>>(add, "#ATan#float");
    registerCommand<atan2Command>(add, "#ATan2#floata#floatb");
    registerCommand<plain<sqrtD>>(add, "#Sqr#float");
    registerCommand<plain<floorD>>(add, "#Floor#float");
    registerCommand<plain<ceilD>>(add, "#Ceil#float");
    registerCommand<plain<expD>>(add, "#Exp#float");
    registerCommand<plain<logD>>(add, "#Log#float");
    registerCommand<plain<log10D>>(add, "#Log10#float");
    registerCommand<rndCommand>(add, "#Rnd#from#to=0");
    registerCommand<randCommand>(add, "%Rand%from%to=1");
    registerCommand<seedRnd>(add, "SeedRnd%seed");
    registerCommand<rndSeed>(add, "%RndSeed");
}
