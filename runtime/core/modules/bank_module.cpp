// The bank command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool bank_create() {
    return true;
}

void bank_destroy() {}

void bank_link(SymbolAdder) {}
