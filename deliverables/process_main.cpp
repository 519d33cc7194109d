// The process entry of both executables: each runtime gives its own
// processEntry.
#include "shared/host/process_entry.h"
#include "shared/host/process_name.h"
#include "shared/host/runtime_mark.h"

// KORVO_RUNTIME_NAME is given by each executable's build.
[[gnu::used, gnu::section(KORVO_RUNTIME_MARK_SECTION)]] const char kRuntimeMark[] =
    KORVO_RUNTIME_MARK_TEXT " " KORVO_RUNTIME_NAME;

namespace {

// Before the executable's static constructors, which may allocate already.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kKeepMappingsLow)() = keepMappingsLow;

}  // namespace

int main(int argc, char** argv) {
    nameProcessAfterProgram(argv[0]);
    processEntry(argc, argv);
}
