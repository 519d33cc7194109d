// stamp RUNTIME MODULE -o OUT: a copy of the runtime executable that carries
// the program module as resource RCDATA 1111. The runtime must be one of the
// runtime executables (it carries their mark) and the module must be laid out
// as a program module, so that a mistaken file is refused here and not when
// the program runs.
#include <cstdio>
#include <string>

#include "hostlayer/base/files.h"
#include "hostlayer/base/resources.h"
#include "shared/host/module_layout.h"
#include "shared/host/runtime_mark.h"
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

}  // namespace

int main(int argc, char** argv) {
    std::string runtime, module, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (runtime.empty()) {
            runtime = a;
        } else {
            module = a;
        }
    }
    if (runtime.empty() || module.empty() || output.empty()) {
        std::fprintf(stderr, "usage: stamp RUNTIME MODULE -o OUT\n");
        return 2;
    }
    auto exe = host::readWholeFile(runtime);
    auto code = host::readWholeFile(module);
    if (!exe || !code) return refuse("cannot read " + (!exe ? runtime : module));
    auto file = host::parseResourceFile(*exe);
    if (!file) return refuse(runtime + " has a damaged resource table");
    if (!hasElfSection(file->image, KORVO_RUNTIME_MARK_SECTION))
        return refuse(runtime + " is not a Korvo Basic runtime executable (build/bin/main or build/bin/launcher)");
    if (const std::string fault = moduleFault(module, *code); !fault.empty()) return refuse(fault);
    std::erase_if(file->resources, [](const host::Resource& r) {
        return r.type == host::kResourceTypeRcData && r.id == 1111;
    });
    file->resources.push_back({host::kResourceTypeRcData, 1111, std::move(*code)});
    if (!host::writeWholeFile(output, host::buildResourceFile(*file), true)) return refuse("cannot write " + output);
    return 0;
}
