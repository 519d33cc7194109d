#pragma once
// Feeds the keyboard and mouse events of the runtime window into the input
// object, with mouse positions turned from client pixels into graphics
// pixels.
#include "hostlayer/input/input_event.h"

class gxInput;

// How the window's client area shows the graphics mode.
struct WindowInputView {
    bool hasGraphics = false;  // without a graphics mode mouse moves are ignored
    bool scaled = false;       // the graphics are stretched over the client area
    int graphicsWidth = 0, graphicsHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    bool fullScreen = false;   // the window covers the screen in a display mode of its own
};

// With `relative`, the motion of a mouse move is added to the mouse's
// position, which stays inside the graphics.
void feedWindowInput(gxInput& input, const host::InputEvent& event, const WindowInputView& view,
                     bool relative = false);
