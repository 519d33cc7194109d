/*
 * Answers property names with fixed texts or with folders worked out on each call from the
 * program's path and the environment.
 */
#include "hostlayer/base/system_properties.h"

#include <cstdlib>

#include "hostlayer/base/files.h"

namespace host {

namespace {

std::string asFolder(std::string path) {
    // "/tmp" becomes "/tmp/"; an empty path stays empty, since a slash would turn it into the
    // root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string systemProperty(const std::string& lowerName) {
    if (lowerName == "cpu") return "Intel";
    if (lowerName == "appdir") {
        const std::string exe = executablePath();
        const size_t slash = exe.rfind('/');
        // Keeps the slash: "/opt/app/run" gives "/opt/app/".
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }
    // The shared data of the system (fonts among it) and its libraries.
    if (lowerName == "windowsdir") return "/usr/share/";
    if (lowerName == "systemdir") return "/usr/lib/";
    if (lowerName == "tempdir") {
        const char* tmp = std::getenv("TMPDIR");
        return asFolder(tmp && *tmp ? tmp : "/tmp");
    }
    return std::string();
}

}  // namespace host
