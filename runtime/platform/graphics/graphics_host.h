#pragma once
// What the graphics commands ask of the runtime that runs the program:
// opening and closing graphics modes, the display drivers and their modes,
// the pointer, servicing the window system and the open input object (for
// the console's Input). The runtime object hands the opened runtime over
// before the modules are created and takes it back after they are destroyed.
#include <string>

class gxGraphics;
class gxInput;

class GraphicsHost {
public:
    // Flags: 1 window, 2 scaled window, 4 3D. Null when a device is open or
    // the mode cannot be set.
    virtual gxGraphics* openGraphics(int width, int height, int depth, int driver, int flags) = 0;
    // The window mode that a program starts in, opened unseen until the
    // program first shows something. Null when a device is open or the size
    // is unusable.
    virtual gxGraphics* openUnseenWindow(int width, int height) = 0;
    // Does nothing unless given the open device.
    virtual void closeGraphics(gxGraphics* graphics) = 0;

    // Display drivers and modes. Indices count from 0 and are not checked:
    // the commands check them.
    virtual int numGraphicsDrivers() = 0;
    virtual void graphicsDriverInfo(int driver, std::string* name, int* is3D) const = 0;
    virtual int numGraphicsModes(int driver) const = 0;
    virtual void graphicsModeInfo(int driver, int mode, int* width, int* height, int* depth, int* is3D) const = 0;
    virtual void windowed3D(int* is3D) const = 0;

    // ShowPointer and HidePointer: the pointer over the client area.
    virtual void setPointerVisible(bool visible) = 0;

    // Services the window system; false once the program must end.
    virtual bool idle() = 0;
    // Waits `ms` milliseconds servicing the window system; false once the
    // program must end.
    virtual bool delay(int ms) = 0;

    // The open input object; null when none.
    virtual gxInput* input() const = 0;

protected:
    ~GraphicsHost() = default;
};

// Hands the runtime to the graphics commands (null takes it back).
void setGraphicsHost(GraphicsHost* host);
// The runtime the graphics commands work with while a program runs.
GraphicsHost& graphicsHost();
