/*
 * Owns the single input object and keeps the pointer and input path settings beside it.
 * openInput() sets both settings back to their defaults, and closeInput() must come before another
 * open can succeed.
 */
#include "runtime/platform/input/input_runtime.h"

#include "runtime/core/run/errors.h"
#include "runtime/platform/input/gxinput.h"

namespace input_runtime {
namespace {

gxInput* theInput = nullptr;
bool visible = true;
bool useDirectInput = false;

}  // namespace

gxInput* openInput(int) {
    if (theInput) return nullptr;
    visible = true;
    useDirectInput = false;
    theInput = new gxInput(activeGxRuntime);
    theInput->reset();
    return theInput;
}

void closeInput(gxInput* input) {
    // Null or a pointer other than the open object is ignored, so nothing is deleted twice.
    if (!input || input != theInput) return;
    input->reset();
    delete input;
    theInput = nullptr;
}

gxInput* currentInput() {
    return theInput;
}

void moveMouse(int, int) {}

void setPointerVisible(bool v) {
    visible = v;
}

bool pointerVisible() {
    return visible;
}

void enableDirectInput(bool enable) {
    useDirectInput = enable;
    if (theInput) theInput->reset();
}

bool directInputEnabled() {
    return useDirectInput;
}

}  // namespace input_runtime
