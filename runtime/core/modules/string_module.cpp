// The string command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool string_create() {
    return true;
}

void string_destroy() {}

void string_link(SymbolAdder) {}
