// The userlibs command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool userlibs_create() {
    return true;
}

void userlibs_destroy() {}

void userlibs_link(SymbolAdder) {}
