#pragma once
// Runs one function of a test program inside the test process, with a
// recording debugger: the program is linked afresh for every run (its data
// holds the state of a run), and the function is found among the module's
// own symbols.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/host/main_runtime_interface.h"
#include "shared/host/linker.h"
#include "tests/support/test_debugger.h"

namespace in_process {

inline std::vector<uint8_t> readModule(const std::string& name) {
    std::ifstream in(std::string(KORVO_MODULE_DIR) + "/" + name + ".kbm", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of a module symbol within the code block, -1 when absent.
inline int32_t symbolOffset(const std::vector<uint8_t>& module, const std::string& symbol) {
    size_t pos = 0;
    auto readInt = [&](int32_t& v) {
        if (pos + 4 > module.size()) return false;
        std::memcpy(&v, &module[pos], 4);
        pos += 4;
        return true;
    };
    int32_t size = 0;
    int32_t count = 0;
    if (!readInt(size)) return -1;
    pos += static_cast<size_t>(size);
    if (!readInt(count)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const size_t end = std::find(module.begin() + static_cast<long>(pos), module.end(), 0) - module.begin();
        if (end >= module.size()) return -1;
        const std::string name(reinterpret_cast<const char*>(&module[pos]), end - pos);
        pos = end + 1;
        int32_t value = 0;
        if (!readInt(value)) return -1;
        if (name == symbol) return value;
    }
    return -1;
}

// Runs `function` of program `name`; the debugger holds what it was told.
inline void run(const std::string& name, const std::string& function, RecordingDebugger& debugger) {
    const std::vector<uint8_t> module = readModule(name);
    ASSERT_FALSE(module.empty()) << name;
    const int32_t offset = symbolOffset(module, function);
    ASSERT_GE(offset, 0) << function;
    const LinkResult linked = linkModule(module, collectRuntimeSymbols());
    ASSERT_EQ(linked.status, LinkResult::Status::Linked) << linked.missingSymbol;
    runtimeGetRuntime()->execute(reinterpret_cast<void (*)()>(linked.code + offset), "", &debugger);
}

// The serious messages (runtime errors) of a run.
inline std::vector<std::string> errors(const RecordingDebugger& debugger) {
    std::vector<std::string> out;
    for (const auto& m : debugger.messages) {
        if (m.serious) out.push_back(m.text);
    }
    return out;
}

}  // namespace in_process
