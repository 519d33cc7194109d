// SystemProperty. Folders use "/" and end with one. Names that only mean
// something on the original platform (its version names, the interface
// pointers of its graphics and input libraries) give the empty text that a
// failure gives.
#include <cstdlib>

#include "hostlayer/base/files.h"
#include "runtime/core/util/conversions.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string tempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return asFolder(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace

std::string gxRuntime::systemProperty(const std::string& name) {
    const std::string key = toLower(name);
    if (key == "cpu") return "Intel";
    if (key == "appdir") {
        const std::string exe = host::executablePath();
        const size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }
    if (key == "apphwnd") {
        // Whoever asks for the window will look for it on the desktop.
        showGraphics();
        const uint64_t handle = startWindow() ? window_->nativeHandle() : 0;
        return handle ? std::to_string(handle) : std::string();
    }
    if (key == "apphinstance") return std::to_string(reinterpret_cast<uintptr_t>(hinstance_));
    // The shared data of the system (fonts among it) and its libraries.
    if (key == "windowsdir") return "/usr/share/";
    if (key == "systemdir") return "/usr/lib/";
    if (key == "tempdir") return tempFolder();
    return std::string();
}
