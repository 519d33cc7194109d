// The maths command module of Main: the shared maths commands with Main's
// draws from the generator, which restarts at every program start.
#include "runtime/core/run/modules.h"
#include "shared/math/maths_commands.h"

namespace {

float rndCommand(float from, float to) {
    return maths::generator().rnd(from, to);
}
int randCommand(int from, int to) {
    return maths::generator().rand(from, to);
}

}  // namespace

bool math_create() {
    maths::generator().setSeed(RandomGenerator::kStartSeed);
    return true;
}

void math_destroy() {}

void math_link(SymbolAdder add) {
    linkMathsCommands<rndCommand, randCommand>(add);
}
