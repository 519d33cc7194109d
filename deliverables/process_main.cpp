// The process entry of both executables: each runtime gives its own
// processEntry.
#include "shared/host/process_entry.h"
#include "shared/host/process_name.h"
#include "shared/host/runtime_mark.h"

[[gnu::used, gnu::section(KORVO_RUNTIME_MARK_SECTION)]] const char kRuntimeMark[] = "Korvo Basic runtime";

namespace {

// Before the executable's static constructors, which may allocate already.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kKeepMappingsLow)() = keepMappingsLow;

}  // namespace

int main(int argc, char** argv) {
    nameProcessAfterProgram(argv[0]);
    processEntry(argc, argv);
}
