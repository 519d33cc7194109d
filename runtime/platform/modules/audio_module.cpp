// The audio command module. It offers no commands yet.
#include "runtime/core/run/modules.h"

bool audio_create() {
    return true;
}

void audio_destroy() {}

void audio_link(SymbolAdder) {}
