#pragma once
// The input object: one keyboard, one mouse and one device per joystick
// attached when it is made. The runtime window feeds the keyboard and the
// mouse through the wm entry points.
#include <memory>
#include <vector>

#include "hostlayer/input/joystick.h"
#include "runtime/platform/input/gxinputdevices.h"
#include "shared/input/joystick_device.h"

class InputHost;

class gxInput {
public:
    // Opens every joystick attached when one is first asked for.
    explicit gxInput(InputHost* host);
    // Takes the given joysticks instead.
    gxInput(InputHost* host, std::vector<std::unique_ptr<host::Joystick>> joysticks);
    ~gxInput();

    gxInput(const gxInput&) = delete;
    gxInput& operator=(const gxInput&) = delete;

    InputDevice* getKeyboard() const { return keyboard_.get(); }
    InputDevice* getMouse() const { return mouse_.get(); }
    int numJoysticks() const;
    // Null outside 0 .. numJoysticks()-1.
    JoystickDevice* getJoystick(int index) const;
    // 0 outside 0 .. numJoysticks()-1.
    int getJoystickType(int index) const;

    // How the window system types the characters of a press.
    struct KeyLayout {
        // Printable characters arrive through wmKeyText right after the press.
        bool textFollows = false;
        // The lower-case letter that the key carries in the desktop's layout, or 0.
        int letter = 0;
    };

    // Window messages.
    void wmKeyDown(int key, KeyLayout layout);
    void wmKeyDown(int key) { wmKeyDown(key, KeyLayout{}); }
    // The character (Windows-1252) that the last press typed.
    void wmKeyText(int character);
    void wmKeyUp(int key);
    void wmMouseDown(int button);
    void wmMouseUp(int button);
    void wmMouseMove(int x, int y);
    void wmMouseWheel(int delta);

    void reset();
    // True when both keyboard and mouse were acquired; otherwise neither is.
    bool acquire();
    void unacquire();

    // Sets the mouse position and moves the system pointer there.
    void moveMouse(int x, int y);
    // The character of a key on a US layout with the modifiers held now;
    // the cursor block gives 1 to 6 and 28 to 31; 0 for no character.
    int toAscii(int key);
    // The character that a keyboard press typed, from what was queued with it:
    // the layout's character when the window system typed one, else the
    // character on a US layout with the modifiers held at the press.
    int toAscii(int key, int modifiers);
    // Modifier bits of the keys held now: kShift, kControl, kAlt.
    enum Modifier { kShift = 1, kControl = 2, kAlt = 4 };
    int heldModifiers();

    // Lets the runtime pump its window messages.
    void idle();
    // The same for the keyboard and the mouse, whose events need the
    // program's window on the desktop: shows it first.
    void pumpWindow();
    // A wait that only the window's keys or clicks can end, with none queued:
    // when no display shows the window nothing can bring one, so the program
    // ends with a runtime error that says so (exit code 1) instead of
    // hanging. `awaited` names what it waits for ("a key").
    void endWaitThatNoWindowInputEnds(const char* awaited);

private:
    // Further bits queued with a press: its character is known (kTyped, the
    // character in the bits from kTypedShift on), and the layout's text for
    // it has not arrived yet (kAwaitingText).
    enum PressBits { kAwaitingText = 8, kTyped = 16, kTypedShift = 5 };

    void openJoysticks(std::vector<std::unique_ptr<host::Joystick>> joysticks);

    InputHost* host_;
    std::unique_ptr<gxKeyboard> keyboard_;
    std::unique_ptr<gxMouse> mouse_;
    JoystickList joysticks_;
    // Searching for joysticks is slow: it waits for the first question.
    bool joysticksOpened_ = false;
};
