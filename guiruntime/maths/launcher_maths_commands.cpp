// The maths commands of Launcher: the shared maths commands with Launcher's
// own draws from the generator.
#include <cstdint>
#include <utility>

#include "guiruntime/link/launcher_system_commands.h"
#include "shared/math/maths_commands.h"

namespace {

// A value from 0 up to but not including 1 from bits 4 to 27 of the seed.
float rndCommand(float from, float to) {
    const int32_t seed = maths::generator().step();
    const float u = static_cast<float>(seed & 0x0FFFFFF0) * (1.0f / 268435456.0f);
    return from + u * (to - from);
}

int randCommand(int from, int to) {
    if (to < from) std::swap(from, to);
    const int32_t s1 = maths::generator().step();
    const int32_t s2 = maths::generator().step();
    const double r = (static_cast<double>(s1 & 0x1FFFFFFC) + static_cast<double>(s2 & 0x1FFFFFF8) * 0x1p-27) * 0x1p-29;
    const double range = static_cast<double>(static_cast<int64_t>(to) - from + 1);
    return static_cast<int>(static_cast<int64_t>(from) + static_cast<int64_t>(r * range));
}

}  // namespace

void registerMathsCommands(SymbolAdder add) {
    linkMathsCommands<rndCommand, randCommand>(add);
}
