#pragma once
// Graphics commands called in-process as a compiled program calls them.
#include <string>

#include "runtime/core/lang/krstr.h"
#include "tests/platform_input/input_program.h"

namespace gfx_test {

using input_test::command;
using input_test::run;

inline krStr* str(const std::string& s) {
    return krStr::make(s);
}

// The message of the error that ended a run, or "".
inline std::string errorOf(const RecordingDebugger& d) {
    for (const auto& m : d.messages)
        if (m.serious) return m.text;
    return "";
}

}  // namespace gfx_test
