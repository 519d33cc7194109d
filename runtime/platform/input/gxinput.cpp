#include "runtime/platform/input/gxinput.h"

#include <cstdint>
#include <string>

#include "hostlayer/input/key_codes.h"
#include "hostlayer/input/us_layout.h"
#include "runtime/platform/input/input_host.h"
#include "shared/host/endless_wait.h"
#include "shared/run/errors.h"

namespace {

constexpr int kMouseX = 0, kMouseY = 1, kMouseWheel = 2;

constexpr int kLeftShift = 0x2A, kRightShift = 0x36;
constexpr int kLeftControl = 0x1D, kRightControl = 0x9D;
constexpr int kLeftAlt = 0x38, kRightAlt = 0xB8;
constexpr int kKeypadEnter = 0x9C, kKeypadDivide = 0xB5;

// Keys of the cursor block type control characters of their own.
int cursorKeyCharacter(int key) {
    switch (key) {
    case 0xC7: return 1;   // Home
    case 0xCF: return 2;   // End
    case 0xD2: return 3;   // Insert
    case 0xD3: return 4;   // Delete
    case 0xC9: return 5;   // Page Up
    case 0xD1: return 6;   // Page Down
    case 0xC8: return 28;  // Up
    case 0xD0: return 29;  // Down
    case 0xCD: return 30;  // Right
    case 0xCB: return 31;  // Left
    default: return 0;
    }
}

}  // namespace

gxInput::gxInput(InputHost* host)
    : host_(host), keyboard_(std::make_unique<gxKeyboard>(this)), mouse_(std::make_unique<gxMouse>(this)) {}

gxInput::gxInput(InputHost* host, std::vector<std::unique_ptr<host::Joystick>> joysticks)
    : host_(host),
      keyboard_(std::make_unique<gxKeyboard>(this)),
      mouse_(std::make_unique<gxMouse>(this)) {
    openJoysticks(std::move(joysticks));
}

gxInput::~gxInput() {
    joysticks_.clear();
    mouse_.reset();
    keyboard_.reset();
}

void gxInput::openJoysticks(std::vector<std::unique_ptr<host::Joystick>> joysticks) {
    joysticksOpened_ = true;
    // A controller that stopped answering gets the window pumped before it
    // is acquired again.
    joysticks_ = ::openJoysticks(std::move(joysticks), {31, [this] { idle(); }}, SIZE_MAX);
}

int gxInput::numJoysticks() const {
    if (!joysticksOpened_) const_cast<gxInput*>(this)->openJoysticks(host::openAttachedJoysticks());
    return static_cast<int>(joysticks_.size());
}

JoystickDevice* gxInput::getJoystick(int index) const {
    if (index < 0 || index >= numJoysticks()) return nullptr;
    return joysticks_[index].get();
}

int gxInput::getJoystickType(int index) const {
    if (index < 0 || index >= numJoysticks()) return 0;
    return joysticks_[index]->type();
}

void gxInput::wmKeyDown(int key, KeyLayout layout) {
    // The character a press types depends on the modifiers held as it
    // happens, not when a program gets round to reading it.
    const int modifiers = heldModifiers();
    if (!layout.textFollows) {
        // A window system that may type text without saying so still has
        // the last word on the character.
        keyboard_->downEvent(key, modifiers | kAwaitingText);
        return;
    }
    // The window system types only printable characters; control characters
    // come from the key, Control with a letter from the layout's letter.
    int typed = 0;
    if ((modifiers & kControl) && !(modifiers & kAlt) && layout.letter)
        typed = layout.letter - 'a' + 1;
    else if (const int c = toAscii(key, modifiers); c < 32 || c == 127)
        typed = c;
    keyboard_->downEvent(key, modifiers | kAwaitingText | kTyped | typed << kTypedShift);
}

void gxInput::wmKeyText(int character) {
    const int queued = keyboard_->lastQueuedModifiers();
    if (queued < 0 || !(queued & kAwaitingText)) return;
    keyboard_->setLastQueuedModifiers((queued & 7) | kTyped | (character & 0xFF) << kTypedShift);
}

void gxInput::wmKeyUp(int key) {
    keyboard_->upEvent(key);
}

void gxInput::wmMouseDown(int button) {
    mouse_->downEvent(button);
}

void gxInput::wmMouseUp(int button) {
    mouse_->upEvent(button);
}

void gxInput::wmMouseMove(int x, int y) {
    mouse_->setAxis(kMouseX, static_cast<float>(x));
    mouse_->setAxis(kMouseY, static_cast<float>(y));
}

void gxInput::wmMouseWheel(int delta) {
    mouse_->moveAxis(kMouseWheel, static_cast<float>(delta));
}

void gxInput::reset() {
    mouse_->reset();
    keyboard_->reset();
    for (auto& j : joysticks_) j->reset();
}

bool gxInput::acquire() {
    const bool mouse = mouse_->acquire();
    const bool keyboard = keyboard_->acquire();
    if (mouse && keyboard) return true;
    mouse_->unacquire();
    keyboard_->unacquire();
    return false;
}

void gxInput::unacquire() {
    keyboard_->unacquire();
    mouse_->unacquire();
}

void gxInput::moveMouse(int x, int y) {
    mouse_->setAxis(kMouseX, static_cast<float>(x));
    mouse_->setAxis(kMouseY, static_cast<float>(y));
    if (host_) host_->moveMouse(x, y);
}

int gxInput::heldModifiers() {
    int held = 0;
    for (int key : {kLeftShift, kRightShift, kLeftControl, kRightControl, kLeftAlt, kRightAlt})
        if (keyboard_->heldNow(key)) held |= host::modifierBit(key);
    return held;
}

int gxInput::toAscii(int key) {
    keyboard_->keyDown(0);  // takes in the events that are waiting
    return toAscii(key, heldModifiers());
}

int gxInput::toAscii(int key, int modifiers) {
    if (!InputDevice::validKey(key)) return 0;
    if (int c = cursorKeyCharacter(key)) return c;
    if (modifiers & kTyped) return modifiers >> kTypedShift & 0xFF;
    // Of the other extended keys only keypad Enter and divide type; without
    // the extended flag the media and system keys would share the codes of
    // letters (Mute with D, Volume Up with B).
    if ((key & 0x80) && key != kKeypadEnter && key != kKeypadDivide) return 0;
    return host::usLayoutCharacter(key & 0x7F, modifiers & kShift, modifiers & kControl, modifiers & kAlt);
}

void gxInput::idle() {
    if (host_) host_->idle();
}

void gxInput::pumpWindow() {
    if (host_) host_->showGraphics();
    idle();
}

void gxInput::endWaitThatNoWindowInputEnds(const char* awaited) {
    if (!host_) return;
    const std::string why = host_->whyNoWindowInput();
    if (why.empty()) return;
    // The text outlives the unwinding that carries it to the run step.
    static std::string error;
    error = endlessWaitError(why + ": no window can be shown", awaited);
    runtimePanic(error.c_str());
}
