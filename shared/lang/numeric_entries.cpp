// Integer and float routines that compiled code calls for its operators.
#include "shared/lang/numeric_entries.h"

#include <climits>
#include <cmath>

#include "shared/lang/language_hooks.h"
#include "shared/math/fpu_precision.h"
#include "shared/run/command_thunk.h"

namespace {

int krAbs(int n) {
    // Negated in unsigned arithmetic: -2147483648 stays itself.
    return n < 0 ? static_cast<int>(0u - static_cast<unsigned>(n)) : n;
}

int krSgn(int n) {
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

int krMod(int a, int b) {
    // The two cases in which the divide instruction faults, raised as the
    // faults would be reported.
    if (b == 0) languageError("Integer divide by zero");
    if (a == INT_MIN && b == -1) languageError("Unknown runtime exception");
    return a % b;
}

float krFAbs(float f) {
    return f < 0 ? -f : f;
}

float krFSgn(float f) {
    if (f > 0) return 1.0f;
    if (f < 0 || std::isnan(f)) return -1.0f;
    return 0.0f;
}

float krFMod(float a, float b) {
    FullFpuPrecision precision;
    return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
}

float krFPow(float a, float b) {
    FullFpuPrecision precision;
    return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
}

}  // namespace

void registerNumericEntries(SymbolAdder add) {
    registerCommand<krAbs>(add, "_krAbs");
    registerCommand<krSgn>(add, "_krSgn");
    registerCommand<krMod>(add, "_krMod");
    registerCommand<krFAbs>(add, "_krFAbs");
    registerCommand<krFSgn>(add, "_krFSgn");
    registerCommand<krFMod>(add, "_krFMod");
    registerCommand<krFPow>(add, "_krFPow");
}
