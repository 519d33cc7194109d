/*
 * Holds the one installed keeper, null until setWindowKeeper runs; a later call replaces it.
 */
#include "guiruntime/gui/window_keeper.h"

namespace {
WindowKeeper keeper = nullptr;
}

void setWindowKeeper(WindowKeeper k) {
    keeper = k;
}

WindowKeeper windowKeeper() {
    return keeper;
}
