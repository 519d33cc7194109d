// stamp RUNTIME MODULE -o OUT: a copy of the runtime executable that carries
// the program module as resource RCDATA 1111.
#include <cstdio>
#include <string>

#include "hostlayer/base/files.h"
#include "hostlayer/base/resources.h"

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
    if (!exe || !code) {
        std::fprintf(stderr, "stamp: cannot read %s\n", !exe ? runtime.c_str() : module.c_str());
        return 1;
    }
    auto file = host::parseResourceFile(*exe);
    if (!file) {
        std::fprintf(stderr, "stamp: %s has a damaged resource table\n", runtime.c_str());
        return 1;
    }
    std::erase_if(file->resources, [](const host::Resource& r) {
        return r.type == host::kResourceTypeRcData && r.id == 1111;
    });
    file->resources.push_back({host::kResourceTypeRcData, 1111, std::move(*code)});
    if (!host::writeWholeFile(output, host::buildResourceFile(*file), true)) {
        std::fprintf(stderr, "stamp: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
