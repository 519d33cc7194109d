#pragma once
// Runs C++ functions as programs in-process with the 3D module opened over
// the default graphics on a recording device, and finds the 3D commands by
// signature so that tests call them as compiled code would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "hostlayer/d3d/recording_device.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/korvo3d_module.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "shared/run/errors.h"
#include "tests/support/registered_commands.h"

namespace engine3d_test {

template <typename R, typename... Args>
auto command(const char* signature) {
    return registeredCommand<R(KR_STDCALL*)(Args...)>(signature);
}

template <typename T>
T* object(int handle) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
}

// Opens the 3D module as a 3D mode would.
inline void open3D() {
    korvo3d_open(graphicsState.gfx);
}

// The message of the error that ended a run, or "".
inline std::string errorOf(const RecordingDebugger& d) {
    for (const auto& m : d.messages)
        if (m.serious) return m.text;
    return "";
}

// The recording device of the latest 3D mode.
inline host::d3d::RecordingDevice*& recorder() {
    static host::d3d::RecordingDevice* device = nullptr;
    return device;
}

class Engine3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        host::d3d::setDeviceMaker([](const std::shared_ptr<host::Surface>&) {
            auto device =
                std::make_unique<host::d3d::RecordingDevice>(host::d3d::DeviceCaps{2, 2048, true, false, true});
            recorder() = device.get();
            return device;
        });
    }
    void TearDown() override {
        host::d3d::setDeviceMaker(nullptr);
        recorder() = nullptr;
    }
};

}  // namespace engine3d_test
