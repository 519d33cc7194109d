// The user-libraries module: binds the library functions that a program
// declares, and converts texts between the language and C for their calls.
// Libraries are i386 shared objects found by the platform's library rules
// (the name, ".dll" as ".so", then under $korvopath/userlibs/).
#include <memory>
#include <vector>

#include "hostlayer/base/dynamic_library.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/userlibs/cstring_ring.h"
#include "shared/lang/string_value_entries.h"
#include "shared/run/command_thunk.h"
#include "shared/userlibs/library_table.h"
#include "shared/userlibs/load_libs_entry.h"

namespace {

std::vector<std::unique_ptr<host::DynamicLibrary>> loadedLibraries;

// Placed in the slots of functions that could not be bound. Compiled code
// calls them with the declared arguments; they raise an error and never
// return, so the arguments are never looked at.
void userLibNotFound() {
    runtimePanic("User lib not found");
}

void userLibFunctionNotFound() {
    runtimePanic("User lib function not found");
}

void loadLibs(const char* table) {
    for (const LibraryDeclaration& declaration : readLibraryTable(table)) {
        std::unique_ptr<host::DynamicLibrary> library(host::DynamicLibrary::open(declaration.name));
        for (const LibraryDeclaration::Function& function : declaration.functions) {
            void* address = nullptr;
            if (!library) {
                address = command<userLibNotFound>();
            } else if (!(address = library->symbol(function.name))) {
                address = command<userLibFunctionNotFound>();
            }
            *function.slot = address;
        }
        if (library) loadedLibraries.push_back(std::move(library));
    }
}

const char* strToCStr(krStr* s) {
    return cstring_ring::store(krStr::take(s));
}

krStr* cStrToStr(const char* text) {
    return krStr::make(text);  // a null text gives the empty string
}

}  // namespace

bool userlibs_create() {
    return true;
}

void userlibs_destroy() {
    while (!loadedLibraries.empty()) loadedLibraries.pop_back();
}

void userlibs_link(SymbolAdder add) {
    registerLoadLibsEntry<loadLibs>(add);
    registerStrToCStr<strToCStr>(add);
    registerCommand<cStrToStr>(add, "_krCStrToStr");
}
