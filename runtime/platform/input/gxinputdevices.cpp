#include "runtime/platform/input/gxinputdevices.h"

#include "runtime/platform/input/gxinput.h"

bool gxDirectInputDevice::acquire() {
    acquired_ = false;
    return false;
}

void gxKeyboard::update() {
    // Window messages feed the keyboard; the pump's answer does not matter here.
    if (!acquired_) input_->idle();
}

void gxMouse::update() {
    if (!acquired_) input_->idle();
}
