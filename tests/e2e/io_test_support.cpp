#include "tests/e2e/io_test_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "hostlayer/base/files.h"
#include "runtime/core/host/linker.h"
#include "runtime/core/host/runtime_interface.h"

namespace io_test {

ProcessResult runIn(const std::string& dir, const std::string& name, int timeoutMs) {
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = timeoutMs;
    return runProcess({modulePath(name)}, options);
}

std::string DebugRun::error() const {
    for (const auto& m : messages) {
        if (m.serious) return m.text;
    }
    return "";
}

DebugRun runDebug(const std::string& dir, const std::string& name) {
    DebugRun run;
    auto bytes = host::readWholeFile(modulePath(name) + ".kbm");
    if (!bytes) {
        run.messages.push_back({"no module " + name, true});
        return run;
    }
    LinkResult linked = linkModule(*bytes, collectRuntimeSymbols());
    if (linked.status != LinkResult::Status::Linked) {
        run.messages.push_back({"link failed " + linked.missingSymbol, true});
        return run;
    }
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) return run;
    RecordingDebugger debugger;
    runtimeGetRuntime()->execute(reinterpret_cast<void (*)()>(linked.code), "", &debugger);
    if (chdir(previous) != 0) run.messages.push_back({"cannot return to " + std::string(previous), true});
    run.log = debugger.log;
    for (const auto& m : debugger.messages) run.messages.push_back(m);
    return run;
}

std::vector<std::string> readReport(const std::string& dir) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir + "/report.txt"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace io_test
