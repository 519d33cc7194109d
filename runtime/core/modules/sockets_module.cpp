// The sockets command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool sockets_create() {
    return true;
}

void sockets_destroy() {}

void sockets_link(SymbolAdder) {}
