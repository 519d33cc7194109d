#include "hostlayer/base/lazy_import.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "hostlayer/base/fpu_guard.h"

// The bind step, jumped to by an import that is not bound yet, with its
// record pushed over the caller's return address. It keeps every register,
// binds the import, puts the function's address where the record was and
// returns into the function, which then finds the stack as the caller left
// it.
__asm__(
    ".pushsection .text\n"
    ".globl korvo_lazy_bind\n"
    ".hidden korvo_lazy_bind\n"
    ".type korvo_lazy_bind, @function\n"
    "korvo_lazy_bind:\n"
    "pushal\n"
    "pushl 32(%esp)\n"
    "call korvoBindLazyImport\n"
    "addl $4, %esp\n"
    "movl %eax, 32(%esp)\n"
    "popal\n"
    "ret\n"
    ".size korvo_lazy_bind, . - korvo_lazy_bind\n"
    ".popsection\n");

namespace {

void say(const char* text) {
    (void)!write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

extern "C" __attribute__((force_align_arg_pointer, used)) void* korvoBindLazyImport(LazyImport* import) {
    // Library constructors run now instead of at start: give them the x87
    // state they would have had then, whatever a running program set.
    host::DefaultFpuControl fpu;
    // Global, as if the executable had been linked against the library.
    void* library = dlopen(import->library, RTLD_LAZY | RTLD_GLOBAL);
    void* function = library ? dlsym(library, import->name) : nullptr;
    if (!function) {
        const char* error = dlerror();
        say("error while loading shared libraries: ");
        say(error ? error : import->name);
        say("\n");
        _exit(127);
    }
    __atomic_store_n(&import->target, function, __ATOMIC_RELEASE);
    return function;
}
