/*
 * Answers whether a runtime provides a name, by binary search in that runtime's key list, and
 * explains a name that is missing. The explanation goes by the name's spelling alone and does not
 * consult the lists, so callers look the name up first.
 */
#include "tools/runtime_symbols/runtime_symbols.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Each list is sorted.
constexpr std::string_view kMainKeys[] = {
#include "korvo_link_keys.inc"
};
constexpr std::string_view kLauncherKeys[] = {
#include "korvo_launcher_link_keys.inc"
};

bool startsWith(const std::string& name, std::string_view prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const char* runtimeName(Runtime runtime) {
    return runtime == Runtime::Main ? "Main" : "Launcher";
}

// The search needs the lists in plain byte order, as string_view compares; a key out of place
// could be missed.
bool providesSymbol(Runtime runtime, const std::string& name) {
    return runtime == Runtime::Main ? std::binary_search(std::begin(kMainKeys), std::end(kMainKeys), name)
                                    : std::binary_search(std::begin(kLauncherKeys), std::end(kLauncherKeys), name);
}

bool isRuntimeSymbol(const std::string& name) {
    return providesSymbol(Runtime::Main, name) || providesSymbol(Runtime::Launcher, name);
}

// The tests run from particular to general: "__divdi3" has neither prefix of the last test, so it
// would get the C library advice if the helpers were not looked for first.
std::string missingSymbolCause(const std::string& name) {
    if (startsWith(name, "__stack_chk_")) return "the stack protector's check: compile with -fno-stack-protector";
    if (name == "_GLOBAL_OFFSET_TABLE_" || startsWith(name, "__x86.get_pc_thunk"))
        return "position-independent code: compile with -fno-pic -fno-pie";
    static constexpr std::string_view helpers[] = {"__divdi3", "__moddi3", "__udivdi3", "__umoddi3",
                                                   "__divmoddi4", "__udivmoddi4"};
    if (std::find(std::begin(helpers), std::end(helpers), name) != std::end(helpers))
        return "a helper of the C compiler's library for 64-bit arithmetic, which modules are not linked with";
    if (!startsWith(name, "_f") && !startsWith(name, "__kr"))
        return "a function of the C library or of another object: a module calls only the runtime's commands "
               "and what it defines itself (compile with -ffreestanding -fno-builtin)";
    return "not a command of either runtime: check its name against korvo_commands.h";
}
