// The input command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool input_create() {
    return true;
}

void input_destroy() {}

void input_link(SymbolAdder) {}
