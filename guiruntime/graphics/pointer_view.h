#pragma once
// What screens and canvases have in common: a graphics that the program draws
// into and flips onto the display, under a pointer of its own.
#include <cstdint>

class KRGraphics;

class KRPointerView {
public:
    virtual KRGraphics* graphics() = 0;
    virtual void flip(bool vwait) = 0;
    virtual void setPointer(int32_t shape) = 0;
    virtual void moveMouse(int32_t x, int32_t y) = 0;
    virtual int32_t mouseX() = 0;
    virtual int32_t mouseY() = 0;

    int32_t lastMouseX = 0, lastMouseY = 0;

protected:
    ~KRPointerView() = default;
};
