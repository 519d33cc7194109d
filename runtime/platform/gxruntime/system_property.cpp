// SystemProperty: the window and instance handles here, the rest from the
// host. Names that only mean something on the original platform (its version
// names, the interface pointers of its graphics and input libraries) give the
// empty text that a failure gives.
#include "hostlayer/base/system_properties.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/util/conversions.h"

uint64_t gxRuntime::shownWindowHandle() {
    // Whoever asks for the window will look for it on the desktop.
    showGraphics();
    return startWindow() ? window_->nativeHandle() : 0;
}

std::string gxRuntime::systemProperty(const std::string& name) {
    const std::string key = toLower(name);
    if (key == "apphwnd") {
        const uint64_t handle = shownWindowHandle();
        return handle ? std::to_string(handle) : std::string();
    }
    if (key == "apphinstance") return std::to_string(reinterpret_cast<uintptr_t>(hinstance_));
    return host::systemProperty(key);
}
