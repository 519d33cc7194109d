// The graphics command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool graphics_create() {
    return true;
}

void graphics_destroy() {}

void graphics_link(SymbolAdder) {}
