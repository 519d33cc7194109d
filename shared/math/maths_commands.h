#pragma once
// The maths commands of both runtimes: trigonometry in degrees, roots,
// rounding, exponentials and logarithms on floats, and the random generator.
// The two runtimes draw floats and ints from the generator differently; each
// passes its own two draws.
#include "shared/host/command_table.h"
#include "shared/math/random_generator.h"
#include "shared/run/command_thunk.h"

namespace maths {

// The generator every maths command steps; one per process.
RandomGenerator& generator();

float sinDeg(float degrees);
float cosDeg(float degrees);
float tanDeg(float degrees);
float asinDeg(float x);
float acosDeg(float x);
float atanDeg(float x);
float atan2Deg(float y, float x);
float sqr(float x);
float floorF(float x);
float ceilF(float x);
float expF(float x);
float logF(float x);
float log10F(float x);
void seedRnd(int seed);
int rndSeed();

}  // namespace maths

template <float (*Rnd)(float, float), int (*Rand)(int, int)>
void linkMathsCommands(SymbolAdder add) {
    using namespace maths;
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
    registerCommand<Rnd>(add, "#Rnd#from#to=0");
    registerCommand<Rand>(add, "%Rand%from%to=1");
    registerCommand<seedRnd>(add, "SeedRnd%seed");
    registerCommand<rndSeed>(add, "%RndSeed");
}
