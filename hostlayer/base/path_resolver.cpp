#include "hostlayer/base/path_resolver.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` equal to `component` but for case; the first in byte
// order when several are, so the choice does not depend on the listing order.
bool findCaseless(const std::string& folder, const std::string& component, std::string& found) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, component.c_str()) == 0) matches.push_back(e->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return false;
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

}  // namespace

std::string resolvePath(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || exists(path)) return path;

    // Rebuild the path component by component: `built` is the real spelling
    // so far, written as it will be returned.
    std::string built;
    size_t pos = 0;
    if (path[0] == '/') {
        built = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(pos, end - pos);
        const bool last = end == path.size();
        if (!component.empty()) {
            const std::string folder = built.empty() ? "." : built;
            std::string real = component;
            if (matching && component != "." && component != ".." && !exists(built + component)) {
                if (!findCaseless(folder, component, real)) matching = false;
            }
            built += real;
        }
        if (!last) {
            if (!built.empty() && built.back() != '/') built += '/';
            else if (built.empty() && component.empty()) built = "/";
        }
        pos = end + 1;
    }
    return built;
}

}  // namespace host
