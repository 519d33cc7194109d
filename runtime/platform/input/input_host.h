#pragma once
// What the input commands and the input object ask of the runtime that runs
// the program: opening the input object that its window feeds, the input
// path, moving the pointer, showing the window and servicing the window
// system. The runtime object hands the opened runtime over before the
// modules are created and takes it back after they are destroyed.
#include <string>

class gxInput;

class InputHost {
public:
    // Null when the input object exists already.
    virtual gxInput* openInput(int flags) = 0;
    virtual void closeInput(gxInput* input) = 0;

    // EnableDirectInput: read keyboard and mouse directly in full screen.
    virtual void enableDirectInput(bool enable) = 0;
    virtual int directInputEnabled() const = 0;

    // MoveMouse: moves the system pointer to a position of the graphics mode.
    virtual void moveMouse(int x, int y) = 0;
    // Shows the window the program started with, if it is not shown yet.
    virtual void showGraphics() = 0;

    // Why no key or click can reach the program's window: empty while the
    // window shows on a display (or a test posts its events); otherwise what
    // keeps it off every display, for a message ("DISPLAY is not set").
    virtual std::string whyNoWindowInput() = 0;

    // Services the window system; false once the program must end.
    virtual bool idle() = 0;
    // Waits `ms` milliseconds servicing the window system; false once the
    // program must end.
    virtual bool delay(int ms) = 0;

protected:
    ~InputHost() = default;
};

// Hands the runtime to the input commands (null takes it back).
void setInputHost(InputHost* host);
