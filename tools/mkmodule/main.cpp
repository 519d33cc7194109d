// mkmodule OBJECT -o MODULE (or --help): turns an ELF32 i386 relocatable
// object into a program module. A name the module leaves to the runtime that
// neither runtime provides is warned of here, with its usual cause, since the
// program would otherwise stop on it only when it runs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/mkmodule/elf_object.h"
#include "tools/mkmodule/module_writer.h"
#include "tools/runtime_symbols/runtime_symbols.h"

namespace {

constexpr char kUsage[] = "usage: mkmodule OBJECT -o MODULE\n";

constexpr char kHelp[] =
    "\n"
    "Writes MODULE, a program module, from OBJECT, an ELF32 i386 relocatable object\n"
    "file (gcc -m32 -c, with the flags that README.md gives in \"Writing a program\n"
    "of your own\"). A name the object leaves to the runtime that neither runtime\n"
    "provides is warned of. stamp then makes the program, a copy of a runtime\n"
    "executable (build/bin/main or build/bin/launcher) that carries MODULE:\n"
    "\n"
    "  build/bin/stamp build/bin/main MODULE -o PROGRAM\n";

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else {
            input = a;
        }
    }
    if (input.empty() || output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkmodule: cannot read %s\n", input.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::set<std::string> runtimeNames;
        std::vector<uint8_t> module = buildModule(readElfObject(bytes), runtimeNames);
        for (const std::string& name : runtimeNames) {
            if (isRuntimeSymbol(name)) continue;
            std::fprintf(stderr, "mkmodule: %s: warning: no runtime provides %s (%s)\n", input.c_str(), name.c_str(),
                         missingSymbolCause(name).c_str());
        }
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
        if (!out) {
            std::fprintf(stderr, "mkmodule: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const ElfError& e) {
        std::fprintf(stderr, "mkmodule: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
    return 0;
}
