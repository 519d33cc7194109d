// stamp RUNTIME MODULE -o OUT [--allow-missing-names] (or --help): a copy of the runtime
// executable that carries the program module as resource RCDATA 1111. The
// runtime must be one of the runtime executables (it carries their mark), the
// module must be laid out as a program module and every name it leaves to the
// runtime must be one that runtime provides, so that a mistaken file or a
// command of the other runtime is refused here and not when the program runs.
// --allow-missing-names leaves that check out (mkmodule has warned of names
// that no runtime provides): the runtime's own check at its start is tested
// with such programs.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "hostlayer/base/files.h"
#include "hostlayer/base/resources.h"
#include "shared/host/module_layout.h"
#include "shared/host/runtime_mark.h"
#include "tools/runtime_symbols/runtime_symbols.h"
#include "tools/stamp/elf_sections.h"

namespace {

int refuse(const std::string& text) {
    std::fprintf(stderr, "stamp: %s\n", text.c_str());
    return 1;
}

// What is wrong with the module file, or empty when it is a program module.
std::string moduleFault(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string hint = "; mkmodule makes a program module from an i386 object file";
    if (isElfFile(bytes)) return path + " is an ELF file, not a program module" + hint;
    const std::string fault = moduleLayoutFault(bytes);
    if (!fault.empty()) return path + " is not a program module (" + fault + ")" + hint;
    return {};
}

// The runtime that the mark names; nothing for a mark of an earlier build,
// which names none.
std::optional<Runtime> markedRuntime(const std::vector<uint8_t>& mark) {
    const std::string_view text(reinterpret_cast<const char*>(mark.data()), mark.size());
    const std::string_view name = text.substr(0, text.find('\0'));
    if (name == KORVO_RUNTIME_MARK_TEXT " main") return Runtime::Main;
    if (name == KORVO_RUNTIME_MARK_TEXT " launcher") return Runtime::Launcher;
    return std::nullopt;
}

// Names each name the module needs that the runtime (either runtime, when
// the mark does not say which) does not provide; whether there was none.
bool runtimeProvidesAll(const std::string& path, const std::vector<uint8_t>& module, std::optional<Runtime> runtime) {
    bool all = true;
    for (const std::string& name : moduleRuntimeNames(module)) {
        if (runtime ? providesSymbol(*runtime, name) : isRuntimeSymbol(name)) continue;
        all = false;
        const Runtime other = runtime == Runtime::Main ? Runtime::Launcher : Runtime::Main;
        const std::string cause =
            runtime && providesSymbol(other, name)
                ? std::string("provided by ") + runtimeName(other) + ", whose programs are stamped into build/bin/" +
                      (other == Runtime::Main ? "main" : "launcher")
                : missingSymbolCause(name);
        const std::string lacking =
            runtime ? std::string(runtimeName(*runtime)) + " does not provide" : "neither runtime provides";
        std::fprintf(stderr, "stamp: %s needs %s, which %s (%s)\n", path.c_str(), name.c_str(),
                     lacking.c_str(), cause.c_str());
    }
    return all;
}

constexpr char kUsage[] = "usage: stamp RUNTIME MODULE -o OUT [--allow-missing-names]\n";

constexpr char kHelp[] =
    "\n"
    "Writes OUT, a program: a copy of the runtime executable RUNTIME (build/bin/main\n"
    "or build/bin/launcher) that carries the program module MODULE (made by\n"
    "mkmodule). A module that names a command RUNTIME does not provide is refused,\n"
    "each such name said.\n"
    "\n"
    "  --allow-missing-names  stamp it all the same: the program then ends at its\n"
    "                         start, naming a command that is missing\n";

}  // namespace

int main(int argc, char** argv) {
    std::string runtime, module, output;
    bool allowMissingNames = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--allow-missing-names") {
            allowMissingNames = true;
        } else if (runtime.empty()) {
            runtime = a;
        } else {
            module = a;
        }
    }
    if (runtime.empty() || module.empty() || output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    auto exe = host::readWholeFile(runtime);
    auto code = host::readWholeFile(module);
    if (!exe || !code) return refuse("cannot read " + (!exe ? runtime : module));
    auto file = host::parseResourceFile(*exe);
    if (!file) return refuse(runtime + " has a damaged resource table");
    const auto mark = elfSection(file->image, KORVO_RUNTIME_MARK_SECTION);
    if (!mark)
        return refuse(runtime + " is not a Korvo Basic runtime executable (build/bin/main or build/bin/launcher)");
    if (const std::string fault = moduleFault(module, *code); !fault.empty()) return refuse(fault);
    const std::optional<Runtime> kind = markedRuntime(*mark);
    if (!allowMissingNames && !runtimeProvidesAll(module, *code, kind))
        return refuse(module + " does not run in " + (kind ? runtimeName(*kind) : std::string("either runtime")) +
                      "; nothing written");
    std::erase_if(file->resources, [](const host::Resource& r) {
        return r.type == host::kResourceTypeRcData && r.id == 1111;
    });
    file->resources.push_back({host::kResourceTypeRcData, 1111, std::move(*code)});
    if (!host::writeWholeFile(output, host::buildResourceFile(*file), true)) return refuse("cannot write " + output);
    return 0;
}
