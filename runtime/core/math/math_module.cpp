// The maths command module: trigonometry in degrees, roots, rounding,
// exponentials and logarithms on 32-bit floats, and the random generator.
#include <cmath>

#include "runtime/core/run/modules.h"
#include "shared/math/fpu_precision.h"
#include "shared/math/random_generator.h"
#include "shared/run/command_thunk.h"

namespace {

constexpr float kDegToRad = 0.0174532924f;  // pi / 180 as a float
constexpr float kRadToDeg = 57.2957802f;    // 180 / pi as a float

RandomGenerator generator;

// Every maths routine takes and gives floats; the C library works in double
// at full precision.
template <double (*Fn)(double)>
float unary(float x) {
    FullFpuPrecision precision;
    return static_cast<float>(Fn(static_cast<double>(x)));
}

float sinDeg(float degrees) {
    return unary<std::sin>(degrees * kDegToRad);
}
float cosDeg(float degrees) {
    return unary<std::cos>(degrees * kDegToRad);
}
float tanDeg(float degrees) {
    return unary<std::tan>(degrees * kDegToRad);
}
float asinDeg(float x) {
    return unary<std::asin>(x) * kRadToDeg;
}
float acosDeg(float x) {
    return unary<std::acos>(x) * kRadToDeg;
}
float atanDeg(float x) {
    return unary<std::atan>(x) * kRadToDeg;
}
float atan2Deg(float y, float x) {
    FullFpuPrecision precision;
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))) * kRadToDeg;
}
float sqr(float x) {
    return unary<std::sqrt>(x);
}
float floorF(float x) {
    return unary<std::floor>(x);
}
float ceilF(float x) {
    return unary<std::ceil>(x);
}
float expF(float x) {
    return unary<std::exp>(x);
}
float logF(float x) {
    return unary<std::log>(x);
}
float log10F(float x) {
    return unary<std::log10>(x);
}

float rndCommand(float from, float to) {
    return generator.rnd(from, to);
}
int randCommand(int from, int to) {
    return generator.rand(from, to);
}
void seedRnd(int seed) {
    generator.setSeed(seed);
}
int rndSeed() {
    return generator.seed();
}

}  // namespace

bool math_create() {
    generator.setSeed(RandomGenerator::kStartSeed);
    return true;
}

void math_destroy() {}

void math_link(SymbolAdder add) {
    registerCommand<sinDeg>(add, "#Sin#degrees");
    registerCommand<cosDeg>(add, "#Cos#degrees");
    registerCommand<tanDeg>(add, "#Tan#degrees");
    registerCommand<asinDeg>(add, "#ASin#float");
    registerCommand<acosDeg>(add, "#ACos#float");
    registerCommand<atanDeg>(add, "#ATan#float");
    registerCommand<atan2Deg>(add, "#ATan2#floata#floatb");
    registerCommand<sqr>(add, "#Sqr#float");
    registerCommand<floorF>(add, "#Floor#float");
    registerCommand<ceilF>(add, "#Ceil#float");
    registerCommand<expF>(add, "#Exp#float");
    registerCommand<logF>(add, "#Log#float");
    registerCommand<log10F>(add, "#Log10#float");
    registerCommand<rndCommand>(add, "#Rnd#from#to=0");
    registerCommand<randCommand>(add, "%Rand%from%to=1");
    registerCommand<seedRnd>(add, "SeedRnd%seed");
    registerCommand<rndSeed>(add, "%RndSeed");
}
