#pragma once
// i386 shared objects loaded at run time: user libraries and CallDLL.
#include <string>

namespace host {

class DynamicLibrary {
public:
    // Loads a library the way programs name them: the name as given, then with
    // a ".dll" ending replaced by ".so", then each of those under
    // $korvopath/userlibs/. Null when none loads.
    static DynamicLibrary* open(const std::string& name);
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    void* symbol(const std::string& name) const;  // null when absent

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace host
