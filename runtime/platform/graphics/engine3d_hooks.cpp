/*
 * Keeps one step for opening and one for closing the 3D engine and runs them on request; a null
 * step is skipped, so both calls do nothing until setEngine3DHooks() has supplied them.
 */
#include "runtime/platform/graphics/engine3d_hooks.h"

namespace {

Engine3DStep openStep = nullptr;
Engine3DStep closeStep = nullptr;

}  // namespace

void setEngine3DHooks(Engine3DStep open, Engine3DStep close) {
    openStep = open;
    closeStep = close;
}

void openEngine3D() {
    if (openStep) openStep();
}

void closeEngine3D() {
    if (closeStep) closeStep();
}
