/*
 * Looks up a library and a function by name on first use, keeps both in nested maps, and calls the
 * address through i386 assembly. A failed lookup is not stored, so the next call tries again.
 */
#include "shared/userlibs/dll_calls.h"

namespace {

// Pushes the four arguments, calls, and restores the stack pointer
// afterwards, so it does not matter whether the callee removes them.
int callWithSavedStack(void* fn, const void* in, int inSize, void* out, int outSize) {
    // The assembly reads these members by offset: fn at 0, in at 4, inSize at 8, out at 12,
    // outSize at 16. Their order must match the pushes.
    struct {
        void* fn;
        const void* in;
        int inSize;
        void* out;
        int outSize;
    } call{fn, in, inSize, out, outSize};
    int result;
    // Arguments are pushed last to first. The old stack pointer waits in esi, a register that i386
    // callees preserve.
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 16(%1)\n\t"
        "pushl 12(%1)\n\t"
        "pushl 8(%1)\n\t"
        "pushl 4(%1)\n\t"
        "call *(%1)\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result)
        : "b"(&call)
        : "ecx", "edx", "esi", "edi", "memory", "cc");
    return result;
}

}  // namespace

std::optional<int> DllCallCache::call(const std::string& library, const std::string& function, const void* in,
                                      int inSize, void* out, int outSize) {
    auto lib = libraries_.find(library);
    if (lib == libraries_.end()) {
        host::DynamicLibrary* loaded = host::DynamicLibrary::open(library);
        if (!loaded) return std::nullopt;
        lib = libraries_.emplace(library, LoadedLibrary{std::unique_ptr<host::DynamicLibrary>(loaded), {}}).first;
    }
    auto fn = lib->second.functions.find(function);
    if (fn == lib->second.functions.end()) {
        void* address = lib->second.library->symbol(function);
        if (!address) return std::nullopt;
        fn = lib->second.functions.emplace(function, address).first;
    }
    return callWithSavedStack(fn->second, in, inSize, out, outSize);
}
