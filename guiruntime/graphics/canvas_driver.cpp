/*
 * Keeps the current canvas driver: startup starts the Gui subsystem and then makes the driver
 * current, and the lookup gives null when there is none.
 */
#include "guiruntime/graphics/krcanvas.h"

KRCanvas* castCanvas(int32_t handle, const char* word) {
    return castHandle<KRCanvas>(handle, word);
}

namespace {

KRCanvasDriver* current = nullptr;

}  // namespace

bool KRCanvasDriver::startup() {
    startSubsystem("Gui");
    current = this;
    return true;
}

void KRCanvasDriver::shutdown() {
    // A driver that is no longer current leaves its successor in place.
    if (current == this) current = nullptr;
}

KRCanvasDriver* currentCanvasDriver() {
    return current;
}
