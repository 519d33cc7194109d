#pragma once
// What the shared language support (arrays, typed objects, data statements)
// asks of the runtime it serves: the two deliverables have different string
// objects and different runtime-error paths. Each runtime fills these in
// before its program runs.
#include <string>

struct LanguageHooks {
    void (*raise)(const char* message) = nullptr;  // a runtime error; does not return
    void (*releaseString)(void* s) = nullptr;      // one string slot let go (null-safe)
    void* (*makeString)(const std::string& text) = nullptr;  // a string result of an entry point
    std::string (*stringText)(const void* s) = nullptr;      // the bytes of a string slot (null-safe)
};

extern LanguageHooks languageHooks;

// Raises the runtime error through the hooks.
[[noreturn]] void languageError(const char* message);
