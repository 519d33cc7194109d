// The filesystem command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool filesystem_create() {
    return true;
}

void filesystem_destroy() {}

void filesystem_link(SymbolAdder) {}
