#pragma once
// CallDLL: functions of i386 shared objects called with an input and an
// output block. Libraries and function addresses are cached by their names,
// compared byte for byte, and libraries stay loaded until the cache goes.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "hostlayer/base/dynamic_library.h"

class DllCallCache {
public:
    // The function's 32-bit result; nullopt when the library or the function
    // cannot be found. Functions of the standard and the C calling convention
    // both work: the stack pointer is restored after the call.
    std::optional<int> call(const std::string& library, const std::string& function, const void* in, int inSize,
                            void* out, int outSize);

private:
    struct LoadedLibrary {
        std::unique_ptr<host::DynamicLibrary> library;
        std::map<std::string, void*> functions;
    };
    std::map<std::string, LoadedLibrary> libraries_;
};
