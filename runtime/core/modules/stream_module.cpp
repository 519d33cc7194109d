// The stream command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool stream_create() {
    return true;
}

void stream_destroy() {}

void stream_link(SymbolAdder) {}
