#pragma once
// Canvases: gadgets that show a graphics inside a window of the GUI.
#include <cstdint>

#include "guiruntime/graphics/pointer_view.h"
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/module/krmodule.h"

class KRCanvas : public KRGroup, public KRPointerView {
public:
    using KRGroup::KRGroup;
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
