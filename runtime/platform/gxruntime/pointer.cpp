// The system pointer over the runtime window: MoveMouse, ShowPointer and
// HidePointer.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "hostlayer/video/window_pointer.h"

void gxRuntime::moveMouse(int x, int y) {
    showGraphics();
    const WindowInputView view = windowInputView();
    if (!view.hasGraphics) return;
    if (view.fullScreen) {
        // The direct path keeps a pointer position of its own.
        if (!useDirectInput_) host::warpPointer(window_->id(), x, y);
        return;
    }
    if (view.scaled && view.graphicsWidth > 0 && view.graphicsHeight > 0) {
        x = static_cast<int>(int64_t{view.clientWidth} * x / view.graphicsWidth);
        y = static_cast<int>(int64_t{view.clientHeight} * y / view.graphicsHeight);
    }
    host::warpPointer(window_->id(), x, y);
}

void gxRuntime::setPointerVisible(bool visible) {
    if (visible == pointerVisible_) return;
    pointerVisible_ = visible;
    // A full-screen mode hides the pointer whatever the setting; before the
    // window starts, starting it applies the setting.
    if (window_ && !windowInputView().fullScreen) host::showPointer(visible);
}
