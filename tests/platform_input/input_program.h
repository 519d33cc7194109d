#pragma once
// Runs C++ functions as programs in-process and finds the registered input
// commands by signature, so that tests call them as compiled code would.
#include <stdexcept>
#include <string>

#include "hostlayer/base/clock.h"
#include "hostlayer/input/synthetic_input.h"
#include "runtime/core/host/main_runtime_interface.h"
#include "runtime/platform/input/gxinput.h"
#include "shared/run/errors.h"
#include "tests/support/registered_commands.h"
#include "tests/support/running_runtime.h"

namespace input_test {

template <typename R, typename... Args>
auto command(const char* signature) {
    return registeredCommand<R(KR_STDCALL*)(Args...)>(signature);
}

// The test drives the program's window, posting its events.
inline RecordingDebugger run(void (*program)()) {
    host::synthetic::expectPosts(true);
    RecordingDebugger debugger = runProgram(program);
    host::synthetic::expectPosts(false);
    return debugger;
}

// The input object that the runtime window feeds while a program runs.
inline gxInput& input() {
    gxInput* in = runningRuntime() ? runningRuntime()->input() : nullptr;
    if (!in) throw std::runtime_error("no input object");
    return *in;
}

// Events of the runtime window, posted to the window system's queue: the
// next read of a device pumps them through the window's input path.
inline uint32_t windowId() {
    return runningRuntime()->window().id();
}

inline void keyEvent(int key, bool down, bool repeat = false) {
    if (!host::synthetic::pushKey(windowId(), key, down, repeat)) throw std::runtime_error("key not posted");
}

inline void typeKey(int key) {
    keyEvent(key, true);
    keyEvent(key, false);
}

inline void buttonEvent(int button, bool down) {
    if (!host::synthetic::pushMouseButton(windowId(), button, down)) throw std::runtime_error("button not posted");
}

// Joysticks are read at most every 3 ms; waiting longer makes the next read
// take fresh values.
inline void letJoysticksSettle() {
    host::sleepMillisecs(5);
}

}  // namespace input_test
