#pragma once
// Finds registered commands and entry points by signature, so that in-process
// tests call them as compiled code would, and runs C++ functions as programs.
#include <map>
#include <stdexcept>
#include <string>

#include "runtime/core/host/main_runtime_interface.h"
#include "tests/support/test_debugger.h"

// The address registered for a signature; throws when there is none.
inline void* registeredAddress(const char* signature) {
    static const std::map<std::string, void*> symbols = [] {
        std::map<std::string, void*> found;
        MainRuntime* rt = runtimeGetRuntime();
        while (const char* sig = rt->nextSym())
            found[sig] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));
        return found;
    }();
    auto it = symbols.find(signature);
    if (it == symbols.end()) throw std::runtime_error(std::string("not registered: ") + signature);
    return it->second;
}

// A registered command as a stdcall function of the given type.
template <typename Fn>
Fn registeredCommand(const char* signature) {
    return reinterpret_cast<Fn>(registeredAddress(signature));
}

// Runs `program` as the program's code with a recording debugger.
inline RecordingDebugger runProgram(void (*program)(), const char* args = "") {
    RecordingDebugger debugger;
    runtimeGetRuntime()->execute(program, args, &debugger);
    return debugger;
}
