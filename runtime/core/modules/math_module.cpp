// The math command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool math_create() {
    return true;
}

void math_destroy() {}

void math_link(SymbolAdder) {}
