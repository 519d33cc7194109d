#include "runtime/core/host/process_entry.h"

#include <sys/mman.h>
#include <sys/personality.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "hostlayer/base/message_box.h"
#include "hostlayer/base/resources.h"
#include "runtime/core/host/command_line.h"
#include "runtime/core/host/linker.h"
#include "runtime/core/host/runtime_interface.h"

namespace {

constexpr uint32_t kModuleResourceId = 1111;

[[noreturn]] void failWith(const std::string& text, int exitCode) {
    host::MessageBoxRequest request;
    request.text = text;
    host::showMessageBox(request);
    std::_Exit(exitCode);
}

}  // namespace

namespace {

// Whether new mappings already land below 0x80000000, as they do under an
// emulator, which lays out the address space itself whatever the
// personality says.
bool mappingsAreLow() {
    void* probe = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, 4096);
    return reinterpret_cast<uintptr_t>(probe) < 0x80000000u;
}

}  // namespace

void ensureLowAddressLayout(char** argv) {
    const int current = personality(0xffffffff);
    if (current == -1 || (current & ADDR_COMPAT_LAYOUT) || mappingsAreLow()) return;
    if (personality(current | ADDR_COMPAT_LAYOUT) == -1) return;
    execv("/proc/self/exe", argv);
    // Running on with the usual layout is better than not running.
}

void krWinMain(int argc, char** argv) {
    extern char __executable_start __attribute__((weak));
    void* const instance = &__executable_start;
    Runtime* runtime = runtimeGetRuntime();
    runtime->startup(instance);

    // Every symbol the commands offer, then the module from our resources.
    const SymbolMap runtimeSymbols = collectRuntimeSymbols();
    auto module = host::loadOwnResource(host::kResourceTypeRcData, kModuleResourceId);
    if (!module) failWith("Unable to run Korvo Basic module", -1);
    LinkResult linked = linkModule(*module, runtimeSymbols);
    if (linked.status == LinkResult::Status::UnableToRun) failWith("Unable to run Korvo Basic module", -1);
    if (linked.status == LinkResult::Status::MissingSymbol)
        failWith("Can't find symbol: " + linked.missingSymbol, 0);

    const std::string args = splitProgramArguments(buildCommandLine(argc, argv));
    runtime->execute(reinterpret_cast<void (*)()>(linked.code), args.c_str(), nullptr);
    runtime->shutdown();
    std::exit(0);
}
