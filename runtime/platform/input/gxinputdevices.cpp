#include "runtime/platform/input/gxinputdevices.h"

#include "hostlayer/video/window_pointer.h"
#include "runtime/platform/input/gxinput.h"

bool gxDirectInputDevice::acquire() {
    acquired_ = true;
    return true;
}

void gxKeyboard::update() {
    // Window messages feed the keyboard; the pump's answer does not matter here.
    input_->pumpWindow();
}

bool gxMouse::acquire() {
    if (!acquired_) acquired_ = host::setRelativePointer(true);
    return acquired_;
}

void gxMouse::unacquire() {
    if (acquired_) host::setRelativePointer(false);
    acquired_ = false;
}

void gxMouse::update() {
    input_->pumpWindow();
}
