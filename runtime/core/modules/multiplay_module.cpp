// The multiplay command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool multiplay_create() {
    return true;
}

void multiplay_destroy() {}

void multiplay_link(SymbolAdder) {}
