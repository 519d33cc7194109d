// The joystick module of Launcher: the controllers attached at program start,
// polled at most every 3 ms when a joystick command runs, with axes scaled to
// -1..1, rotations to -180..180, the hat in degrees and 31 buttons with press
// counters (buttons 17 to 31 repeat 1 to 15).
#include <cmath>
#include <memory>
#include <vector>

#include "guiruntime/link/system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/clock.h"
#include "hostlayer/input/joystick.h"
#include "hostlayer/input/joystick_subsystem.h"
#include "shared/run/command_thunk.h"

namespace {

constexpr int kMaxJoysticks = 32;
constexpr uint32_t kPollIntervalMs = 3;
constexpr float kDirectionThreshold = 1.0f / 3.0f;

struct JoyRecord {
    std::unique_ptr<host::Joystick> device;
    int type = 0;
    int axisMin[host::JoystickState::kEntries] = {};
    int axisRange[host::JoystickState::kEntries] = {};
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    float yaw = 0, pitch = 0, roll = 0;
    float hat = 0;
    int hits[32] = {};
    char down[32] = {};
};

std::unique_ptr<host::JoystickSubsystem> joystickSubsystem;
std::vector<JoyRecord> joysticks;
uint32_t lastPoll = 0;

// -1..1 over the entry's range; a range of 0 reads as the centre.
float scaled(const JoyRecord& j, const host::JoystickState& s, int entry) {
    if (j.axisRange[entry] == 0) return 0.0f;
    return static_cast<float>((static_cast<double>(s.entries[entry]) - j.axisMin[entry]) / j.axisRange[entry] * 2 - 1);
}

void pollJoysticks() {
    if (joysticks.empty()) return;
    const uint32_t now = host::millisecs();
    if (now - lastPoll < kPollIntervalMs) return;
    lastPoll = now;
    for (JoyRecord& j : joysticks) {
        if (!j.device->poll() && !(j.device->acquire() && j.device->poll())) continue;
        host::JoystickState s;
        if (!j.device->readState(s)) continue;
        j.x = scaled(j, s, 0);
        j.y = scaled(j, s, 1);
        j.z = scaled(j, s, 2);
        j.pitch = scaled(j, s, 3) * 180;
        j.yaw = scaled(j, s, 4) * 180;
        j.roll = scaled(j, s, 5) * 180;
        j.u = scaled(j, s, 6);
        j.v = scaled(j, s, 7);
        const uint32_t pov = static_cast<uint32_t>(s.entries[host::JoystickState::kFirstHat]);
        j.hat = (pov & 0xFFFF) == 0xFFFF ? -1.0f : static_cast<float>(std::floor(pov * 0.01 + 0.5));
        for (int n = 1; n < 32; ++n) {
            const bool pressed = (s.buttons[(n - 1) % 16] & 0x80) != 0;
            if (pressed && !j.down[n]) ++j.hits[n];
            j.down[n] = pressed;
        }
    }
}

// The polled record of a port; null outside 0..count-1.
JoyRecord* joystickAt(int port) {
    if (port < 0 || port >= static_cast<int>(joysticks.size())) return nullptr;
    pollJoysticks();
    return &joysticks[static_cast<size_t>(port)];
}

int joyType(int port) {
    JoyRecord* j = joystickAt(port);
    return j ? j->type : 0;
}
int joyDown(int button, int port) {
    JoyRecord* j = joystickAt(port);
    return j ? j->down[button & 31] : 0;
}
int joyHit(int button, int port) {
    JoyRecord* j = joystickAt(port);
    if (!j) return 0;
    const int n = j->hits[button & 31];
    j->hits[button & 31] = 0;
    return n;
}

template <float JoyRecord::*Field>
float joyValue(int port) {
    JoyRecord* j = joystickAt(port);
    return j ? j->*Field : 0.0f;
}

template <float JoyRecord::*Field>
int joyDir(int port) {
    JoyRecord* j = joystickAt(port);
    if (!j) return 0;
    const float value = j->*Field;
    return value < -kDirectionThreshold ? -1 : value > kDirectionThreshold ? 1 : 0;
}

int joyHat(int port) {
    JoyRecord* j = joystickAt(port);
    return j ? static_cast<int>(j->hat) : 0;
}

void flushJoy() {
    if (joysticks.empty()) return;
    pollJoysticks();
    for (JoyRecord& j : joysticks) {
        for (int& hit : j.hits) hit = 0;
        for (char& d : j.down) d = 0;
    }
}

class Win32JoystickModule final : public KRModule {
public:
    Win32JoystickModule() { init("Win32Joystick", nullptr, nullptr); }
    // Never fails: without a joystick subsystem there are just no joysticks.
    bool startup() override {
        joysticks.clear();
        lastPoll = host::millisecs() - kPollIntervalMs;
        joystickSubsystem = std::make_unique<host::JoystickSubsystem>();
        if (!joystickSubsystem->ok()) return true;
        for (auto& device : host::openAttachedJoysticks()) {
            if (!device || joysticks.size() >= kMaxJoysticks) continue;
            JoyRecord& j = joysticks.emplace_back();
            j.type = device->kind() == host::Joystick::Kind::Gamepad ? 1 : 2;
            for (int i = 0; i < host::JoystickState::kEntries; ++i) {
                const auto range = device->range(i);
                j.axisMin[i] = range ? range->minimum : 0;
                j.axisRange[i] = range ? range->maximum - range->minimum : 65535;
            }
            j.device = std::move(device);
        }
        return true;
    }
    void shutdown() override {
        joysticks.clear();
        joystickSubsystem.reset();
    }
};

}  // namespace

KRModule& joystickModule() {
    static Win32JoystickModule module;
    return module;
}

void registerJoystickCommands(SymbolAdder add) {
    registerCommand<joyType>(add, "%JoyType%port=0");
    registerCommand<joyDown>(add, "%JoyDown%button%port=0");
    registerCommand<joyHit>(add, "%JoyHit%button%port=0");
    registerCommand<joyValue<&JoyRecord::x>>(add, "#JoyX%port=0");
    registerCommand<joyValue<&JoyRecord::y>>(add, "#JoyY%port=0");
    registerCommand<joyValue<&JoyRecord::z>>(add, "#JoyZ%port=0");
    registerCommand<joyValue<&JoyRecord::u>>(add, "#JoyU%port=0");
    registerCommand<joyValue<&JoyRecord::v>>(add, "#JoyV%port=0");
    registerCommand<joyValue<&JoyRecord::pitch>>(add, "#JoyPitch%port=0");
    registerCommand<joyValue<&JoyRecord::yaw>>(add, "#JoyYaw%port=0");
    registerCommand<joyValue<&JoyRecord::roll>>(add, "#JoyRoll%port=0");
    registerCommand<joyHat>(add, "%JoyHat%port=0");
    registerCommand<joyDir<&JoyRecord::x>>(add, "%JoyXDir%port=0");
    registerCommand<joyDir<&JoyRecord::y>>(add, "%JoyYDir%port=0");
    registerCommand<joyDir<&JoyRecord::z>>(add, "%JoyZDir%port=0");
    registerCommand<joyDir<&JoyRecord::u>>(add, "%JoyUDir%port=0");
    registerCommand<joyDir<&JoyRecord::v>>(add, "%JoyVDir%port=0");
    registerCommand<flushJoy>(add, "FlushJoy");
}
