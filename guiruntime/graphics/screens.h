#pragma once
// Screens: what Graphics opens, shown on a display mode of its own or in a
// window, with flipping, a pointer and gamma ramps; and the screen driver
// that makes them and answers the mode list and the vertical blank.
#include <cstdint>

#include "guiruntime/event/event_source.h"
#include "guiruntime/graphics/pointer_view.h"
#include "guiruntime/module/krmodule.h"

class KRString;
namespace host::gui {
class NativeParent;
}

class KRScreen : public KREventSource, public KRPointerView {
public:
    ~KRScreen() override;
    virtual void activate();
    virtual void setTitle(KRString*) {}
    virtual void setGamma(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    virtual void getGamma(int32_t r, int32_t g, int32_t b, int32_t* outR, int32_t* outG, int32_t* outB) {
        *outR = r, *outG = g, *outB = b;
    }
    virtual void updateGamma(bool) {}
    // The screen's window as the owner of the program's windows; null when
    // the screen has none.
    virtual host::gui::NativeParent* windowOwner() { return nullptr; }
};

class KRScreenDriver : public KRModule {
public:
    virtual int32_t scanLine() = 0;
    virtual int32_t availVidMem() = 0;
    virtual int32_t totalVidMem() = 0;
    virtual void vwait(int32_t frames) = 0;
    virtual int32_t modeCount() = 0;
    virtual void modeInfo(int32_t index, int32_t* w, int32_t* h, int32_t* format) = 0;
    virtual KRScreen* createScreen(int32_t w, int32_t h, int32_t format, int32_t flags) = 0;
    virtual KRScreen* desktopScreen() = 0;
};

// Screen flags: windowed; a flipping chain; present by copying.
enum ScreenFlags { kScreenWindowed = 4, kScreenDoubleBuffered = 8, kScreenCopyPresent = 0x20 };

void setScreenDriver(KRScreenDriver* driver);
KRScreenDriver* screenDriver();
KRScreen* currentScreen();
KRScreen* desktopScreen();
// The window keeper of the gadgets (gui/window_keeper.h): the current screen,
// unless it is the desktop, keeps the window.
bool keepWindowWithScreen(KRObject* window, host::gui::NativeParent** owner);
int32_t gfxModeCount();
void gfxModeInfo(int32_t index, int32_t* w, int32_t* h, int32_t* format);
KRScreen* openScreen(KRString* title, int32_t w, int32_t h, int32_t format, int32_t flags);
KRScreen* castScreen(KRObject* object, const char* word);

KRModule& win32DDScreenDriverModule();
