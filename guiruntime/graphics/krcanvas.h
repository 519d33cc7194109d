#pragma once
// Canvases: gadgets that show a graphics inside a window of the GUI.
#include <cstdint>

#include "guiruntime/gui/krgadget.h"
#include "guiruntime/module/krmodule.h"

class KRGraphics;

class KRCanvas : public KRGroup {
public:
    using KRGroup::KRGroup;
    virtual KRGraphics* graphics() = 0;
    virtual void flip(bool vwait) = 0;
    virtual void setPointer(int32_t shape) = 0;
    virtual void moveMouse(int32_t x, int32_t y) = 0;
    virtual int32_t mouseX() = 0;
    virtual int32_t mouseY() = 0;

    int32_t lastMouseX = 0, lastMouseY = 0;
};

class KRCanvasDriver : public KRModule {
public:
    // Every canvas driver starts the "Gui" subsystem and becomes the current one.
    bool startup() override;
    void shutdown() override;
    virtual KRCanvas* createCanvas(KRGroup* group, int32_t style) = 0;
};

KRCanvasDriver* currentCanvasDriver();

KRCanvas* castCanvas(int32_t handle, const char* word);

KRModule& win32DDCanvasDriverModule();
