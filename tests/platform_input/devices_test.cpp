// Device state: the key queue, hit counts, down flags and axes, and
// joysticks read through a controller that the test drives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "runtime/platform/input/gxinput.h"
#include "tests/platform_input/input_program.h"

namespace {

// The queue and the hit counts are separate: press 33 finds the queue full and is dropped there,
// yet keyHit(100) still reports it. Keys start at 1 because getKey returns 0 for an empty queue.
TEST(Device, ThirtyThreePressesQueueThirtyTwoAndCountAll) {
    InputDevice d;
    for (int i = 0; i < 32; ++i) d.downEvent(i + 1);
    d.downEvent(100);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(d.getKey(), i + 1);
    EXPECT_EQ(d.getKey(), 0);
    EXPECT_EQ(d.keyHit(100), 1);
    EXPECT_EQ(d.keyHit(1), 1);
    // Once read, the queue takes presses again.
    d.downEvent(7);
    EXPECT_EQ(d.getKey(), 7);
}

TEST(Device, PressAndReleaseBetweenReadsIsOneHitAndNotDown) {
    InputDevice d;
    d.downEvent(0x1E);
    d.upEvent(0x1E);
    // Reading the count also clears it, so the second keyHit below gives 0.
    EXPECT_EQ(d.keyHit(0x1E), 1);
    EXPECT_FALSE(d.keyDown(0x1E));
    EXPECT_EQ(d.keyHit(0x1E), 0);
}

TEST(Device, SetDownStateCountsOnlyChanges) {
    InputDevice d;
    d.setDownState(5, true);
    // The key is already down, so this call adds neither a hit nor a queue entry. Of the four
    // calls two go from up to down, which gives two hits and two entries for key 5.
    d.setDownState(5, true);
    EXPECT_TRUE(d.keyDown(5));
    d.setDownState(5, false);
    d.setDownState(5, true);
    EXPECT_EQ(d.keyHit(5), 2);
    EXPECT_EQ(d.getKey(), 5);
    EXPECT_EQ(d.getKey(), 5);
    EXPECT_EQ(d.getKey(), 0);
}

// A key still held after a flush must keep reading as down, since no new press will arrive for it.
// Its pending hit and queue entry are dropped.
TEST(Device, FlushKeepsDownFlagsAndAxesResetClearsAll) {
    InputDevice d;
    d.downEvent(9);
    d.setAxis(3, 0.5f);
    d.flush();
    EXPECT_EQ(d.getKey(), 0);
    EXPECT_EQ(d.keyHit(9), 0);
    EXPECT_TRUE(d.keyDown(9));
    EXPECT_EQ(d.getAxisState(3), 0.5f);
    d.reset();
    EXPECT_FALSE(d.keyDown(9));
    EXPECT_EQ(d.getAxisState(3), 0.0f);
}

TEST(Device, NumbersOutsideTheTablesReadZeroAndChangeNothing) {
    InputDevice d;
    // Key numbers run from 0 to 255, so 256 is the first one past the end; for axes below that is
    // 32.
    for (int key : {-1, 256, 1000, -100000}) {
        d.downEvent(key);
        d.setDownState(key, true);
        EXPECT_FALSE(d.keyDown(key));
        EXPECT_EQ(d.keyHit(key), 0);
    }
    EXPECT_EQ(d.getKey(), 0);
    for (int axis : {-1, 32, 500}) {
        d.setAxis(axis, 1.0f);
        EXPECT_EQ(d.getAxisState(axis), 0.0f);
    }
}

TEST(Input, WindowMessagesFeedKeyboardAndMouse) {
    gxInput input(nullptr, {});
    input.wmKeyDown(0x1E);
    input.wmMouseDown(2);
    input.wmMouseMove(30, 40);
    input.wmMouseWheel(120);
    // Wheel turns add up in raw units on axis 2: 120 - 360 = -240. The device does not divide them
    // into notches.
    input.wmMouseWheel(-360);
    input.wmKeyDown(-7);  // ignored, not written outside the tables
    input.wmMouseUp(9999);
    EXPECT_TRUE(input.getKeyboard()->keyDown(0x1E));
    EXPECT_EQ(input.getMouse()->getKey(), 2);
    EXPECT_EQ(input.getMouse()->getAxisState(0), 30.0f);
    EXPECT_EQ(input.getMouse()->getAxisState(1), 40.0f);
    EXPECT_EQ(input.getMouse()->getAxisState(2), -240.0f);
    input.reset();
    EXPECT_FALSE(input.getKeyboard()->keyDown(0x1E));
    EXPECT_EQ(input.getMouse()->getAxisState(0), 0.0f);
}

TEST(Input, AcquireFailsSoTheWindowKeepsFeedingInput) {
    gxInput input(nullptr, {});
    EXPECT_FALSE(input.acquire());
    input.wmKeyDown(0x10);
    EXPECT_EQ(input.getKeyboard()->getKey(), 0x10);
}

// Modifiers are stored with each queued press instead of being looked up when the key is read.
// Otherwise A would come out small here, because Shift is already up by the time getKey runs.
TEST(Input, APressTypesWithTheModifiersHeldAsItHappened) {
    constexpr int kShift = 0x2A, kA = 0x1E, kB = 0x30;
    gxInput input(nullptr, {});
    input.wmKeyDown(kShift);
    input.wmKeyDown(kA);
    input.wmKeyUp(kA);
    input.wmKeyUp(kShift);
    input.wmKeyDown(kB);
    // Read only now, after Shift went up: still a capital A, then a small b.
    int modifiers = 0;
    EXPECT_EQ(input.getKeyboard()->getKey(&modifiers), kShift);
    EXPECT_EQ(input.getKeyboard()->getKey(&modifiers), kA);
    EXPECT_EQ(input.toAscii(kA, modifiers), 'A');
    EXPECT_EQ(input.getKeyboard()->getKey(&modifiers), kB);
    EXPECT_EQ(input.toAscii(kB, modifiers), 'b');
}

// A controller whose readings the test sets.
class ScriptedJoystick final : public host::Joystick {
public:
    // The test keeps this object and edits it while the joystick is in use. A range left empty
    // means that the entry reports none.
    struct Script {
        Kind kind = Kind::Other;
        std::optional<host::AxisRange> ranges[host::JoystickState::kEntries];
        host::JoystickState state;
        bool attached = true;
    };

    // Keeps a plain pointer and does not own the script, which must therefore outlive the joystick
    // and the gxInput holding it.
    explicit ScriptedJoystick(Script* script) : script_(script) {}

    Kind kind() const override { return script_->kind; }
    std::optional<host::AxisRange> range(int entry) const override { return script_->ranges[entry]; }
    bool poll() override { return script_->attached; }
    bool acquire() override { return script_->attached; }
    // The state is copied out even when the controller is detached, so a caller has to go by the
    // return value and not by what was written.
    bool readState(host::JoystickState& state) override {
        state = script_->state;
        return script_->attached;
    }

private:
    Script* script_;
};

// Builds an input whose port 0 is the scripted controller. The caller's script is borrowed, so
// later changes to it show up in later readings.
std::unique_ptr<gxInput> inputWith(ScriptedJoystick::Script& script) {
    std::vector<std::unique_ptr<host::Joystick>> list;
    list.push_back(std::make_unique<ScriptedJoystick>(&script));
    return std::make_unique<gxInput>(nullptr, std::move(list));
}

TEST(Joystick, AxesScaleTheirRangeToMinusOneToOne) {
    ScriptedJoystick::Script script;
    script.kind = host::Joystick::Kind::Gamepad;
    for (int k = 0; k < 8; ++k) script.ranges[k] = host::AxisRange{0, 1000};
    auto input = inputWith(script);
    EXPECT_EQ(input->getJoystickType(0), 1);
    EXPECT_EQ(input->getJoystickType(1), 0);
    EXPECT_EQ(input->getJoystick(1), nullptr);
    EXPECT_EQ(input->getJoystick(-1), nullptr);

    // Entry order x, y, z, rx, ry, rz, slider, slider; axis order x, y, z,
    // slider, slider, rx, ry, rz.
    const int32_t raw[8] = {0, 1000, 500, 250, 750, 1000, 0, 500};
    for (int k = 0; k < 8; ++k) script.state.entries[k] = raw[k];
    InputDevice* j = input->getJoystick(0);
    // Each value is 2 * raw / 1000 - 1, taken in axis order. Axis 5 is rx, entry 3, with raw 250:
    // 0.5 - 1 = -0.5. Axis 3 is the first slider, entry 6, with raw 0, giving -1.
    const float expected[8] = {-1.0f, 1.0f, 0.0f, -1.0f, 0.0f, -0.5f, 0.5f, 1.0f};
    for (int a = 0; a < 8; ++a) EXPECT_FLOAT_EQ(j->getAxisState(a), expected[a]) << "axis " << a;
}

TEST(Joystick, EmptyRangeReadsZeroNotNaN) {
    ScriptedJoystick::Script script;
    // Equal ends would make the scaling divide by zero, so such an axis must read 0.
    script.ranges[0] = host::AxisRange{100, 100};
    script.ranges[1] = host::AxisRange{100, 50};  // reversed: no range either
    script.state.entries[0] = 100;
    script.state.entries[1] = 75;
    auto input = inputWith(script);
    const float x = input->getJoystick(0)->getAxisState(0);
    const float y = input->getJoystick(0)->getAxisState(1);
    EXPECT_FALSE(std::isnan(x));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(Joystick, HatGivesWholeDegreesOrMinusOneWhenCentred) {
    ScriptedJoystick::Script script;
    script.state.entries[host::JoystickState::kFirstHat] = -1;
    auto input = inputWith(script);
    InputDevice* j = input->getJoystick(0);
    EXPECT_EQ(j->getAxisState(8), -1.0f);
    // Raw hat values are hundredths of a degree, rounded to whole degrees: 4550 is 45.5 and reads
    // 46. The first pair names the element type for the rest of the list.
    for (auto [raw, degrees] : {std::pair{9000, 90.0f}, {0, 0.0f}, {4550, 46.0f}, {31500, 315.0f}}) {
        script.state.entries[host::JoystickState::kFirstHat] = raw;
        input_test::letJoysticksSettle();
        EXPECT_EQ(j->getAxisState(8), degrees) << raw;
    }
}

TEST(Joystick, ButtonsCountPressesAndIgnoreHolding) {
    ScriptedJoystick::Script script;
    auto input = inputWith(script);
    InputDevice* j = input->getJoystick(0);
    // Buttons are numbered from 1 but stored from index 0, and 0x80 marks one as held. The update
    // after each change matters: presses are found by comparing readings, so a release and a new
    // press with no reading in between would look like one long hold.
    auto setButton = [&](int button, bool down) {
        script.state.buttons[button - 1] = down ? 0x80 : 0;
        input_test::letJoysticksSettle();
        j->update();
    };
    setButton(1, true);
    // Still held from the call before, so this adds no hit. The queue ends up as 1, 31, 1.
    setButton(1, true);
    setButton(31, true);
    EXPECT_TRUE(j->keyDown(1));
    EXPECT_EQ(j->keyHit(1), 1);
    setButton(1, false);
    setButton(1, true);
    EXPECT_EQ(j->keyHit(1), 1);
    EXPECT_EQ(j->getKey(), 1);
    EXPECT_EQ(j->getKey(), 31);
    EXPECT_EQ(j->getKey(), 1);
    EXPECT_EQ(j->getKey(), 0);
}

TEST(Joystick, KeepsItsStateWhenTheControllerIsGone) {
    ScriptedJoystick::Script script;
    script.ranges[0] = host::AxisRange{0, 2};
    script.state.entries[0] = 2;
    auto input = inputWith(script);
    InputDevice* j = input->getJoystick(0);
    EXPECT_EQ(j->getAxisState(0), 1.0f);
    script.attached = false;
    // Read as live data, 0 in the range 0 to 2 would give -1. The axis staying at 1 shows that the
    // failed reading was discarded.
    script.state.entries[0] = 0;
    input_test::letJoysticksSettle();
    EXPECT_EQ(j->getAxisState(0), 1.0f);
}

}  // namespace
