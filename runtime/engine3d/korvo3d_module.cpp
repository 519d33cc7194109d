// The 3D command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool korvo3d_create() {
    return true;
}

void korvo3d_destroy() {}

void korvo3d_link(SymbolAdder) {}
