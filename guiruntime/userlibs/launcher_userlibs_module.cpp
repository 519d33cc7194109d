// User libraries: "_krLoadLibs" binds the functions a program declares; the
// module frees the libraries, the last loaded first, when it stops.
#include <vector>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/dynamic_library.h"
#include "shared/userlibs/library_table.h"
#include "shared/userlibs/load_libs_entry.h"

namespace {

class KRUserLibs final : public KRModule {
public:
    KRUserLibs() { init("KRUserLibs", nullptr, nullptr); }
    void shutdown() override {
        while (!libraries.empty()) {
            delete libraries.back();
            libraries.pop_back();
        }
    }
    std::vector<host::DynamicLibrary*> libraries;
};

KRUserLibs& userLibs() {
    // The cast holds because userLibsModule() returns its static KRUserLibs.
    return static_cast<KRUserLibs&>(userLibsModule());
}

// Fills the slots of a library that did not open, so the error appears when the program calls the
// function, not while it loads. The krEx is caught here to keep it from unwinding into the calling
// program.
KR_ENTRY void userLibNotFound() {
    try {
        raiseError("User lib not found");
    } catch (const krEx&) {
    }
    leaveProgram(nullptr);
}

KR_ENTRY void userLibFunctionNotFound() {
    try {
        raiseError("User lib function not found");
    } catch (const krEx&) {
    }
    leaveProgram(nullptr);
}

// Leaves a callable address in each declared slot. If a library opens but has only the first of
// its two functions, the first slot gets the real address and the second userLibFunctionNotFound.
void loadLibs(const char* table) {
    for (const LibraryDeclaration& lib : readLibraryTable(table)) {
        host::DynamicLibrary* loaded = host::DynamicLibrary::open(lib.name);
        // Only libraries that opened are kept, for shutdown() to delete.
        if (loaded) userLibs().libraries.push_back(loaded);
        for (const LibraryDeclaration::Function& f : lib.functions) {
            void* address = nullptr;
            if (!loaded) address = reinterpret_cast<void*>(userLibNotFound);
            else if (!(address = loaded->symbol(f.name))) address = reinterpret_cast<void*>(userLibFunctionNotFound);
            *f.slot = address;
        }
    }
}

}  // namespace

KRModule& userLibsModule() {
    static KRUserLibs module;
    return module;
}

void registerLoadLibs(SymbolAdder add) {
    registerLoadLibsEntry<loadLibs>(add);
}
