/*
 * Turns a library name into an ordered list of paths and keeps the first one that dlopen accepts.
 * The resulting object owns the handle, and symbol lookups go through it until the destructor
 * closes it.
 */
#include "hostlayer/base/dynamic_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

namespace host {
namespace {

bool endsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".dll";
}

std::vector<std::string> candidates(const std::string& name) {
    std::string path = name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    // With korvopath set to /k, "Foo.DLL" gives Foo.DLL, Foo.so, /k/userlibs/Foo.DLL and
    // /k/userlibs/Foo.so, in that order.
    std::vector<std::string> names{path};
    if (endsWithDll(path)) names.push_back(path.substr(0, path.size() - 4) + ".so");
    const char* korvopath = std::getenv("korvopath");
    if (korvopath && *korvopath) {
        std::string base = std::string(korvopath) + "/userlibs/";
        // The count is taken before the loop because each push_back lengthens the list being read.
        const size_t count = names.size();
        for (size_t i = 0; i < count; ++i) names.push_back(base + names[i]);
    }
    return names;
}

}  // namespace

DynamicLibrary* DynamicLibrary::open(const std::string& name) {
    if (name.empty()) return nullptr;
    for (const std::string& candidate : candidates(name)) {
        // A bare name would make dlopen search the system folders only; a
        // path relative to the working folder is what programs mean.
        std::string path = candidate.find('/') == std::string::npos ? "./" + candidate : candidate;
        // RTLD_NOW makes a library with unresolved functions fail here rather than at a later
        // call.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return new DynamicLibrary(handle);
        // For a bare name this second try lets dlopen search its usual system folders.
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return new DynamicLibrary(handle);
    }
    return nullptr;
}

DynamicLibrary::~DynamicLibrary() {
    // Pointers obtained from symbol() must not be used after this, as the library may be unmapped.
    dlclose(handle_);
}

void* DynamicLibrary::symbol(const std::string& name) const {
    return dlsym(handle_, name.c_str());
}

}  // namespace host
