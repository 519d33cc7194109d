/*
 * Holds the installed screen driver and the current screen, and passes mode queries and screen
 * opening on to that driver. Neither pointer owns its object. Until setScreenDriver() has been
 * called, the mode count is 0 and openScreen() gives null.
 */
#include "guiruntime/graphics/screens.h"


namespace {

KRScreenDriver* driver = nullptr;
KRScreen* current = nullptr;

}  // namespace

KRScreen::~KRScreen() {
    // Keeps currentScreen() from returning a destroyed screen.
    if (current == this) current = nullptr;
}

void KRScreen::activate() {
    current = this;
}

void setScreenDriver(KRScreenDriver* d) {
    driver = d;
    // A driver without a desktop screen leaves no current screen until one is activated.
    current = d ? d->desktopScreen() : nullptr;
}

KRScreenDriver* screenDriver() {
    return driver;
}

KRScreen* currentScreen() {
    return current;
}

bool keepWindowWithScreen(KRObject* window, host::gui::NativeParent** owner) {
    KRScreen* screen = currentScreen();
    // On false, the owner is left unwritten.
    if (!screen || screen == desktopScreen()) return false;
    screen->addDependant(window);
    *owner = screen->windowOwner();
    return true;
}

KRScreen* desktopScreen() {
    return driver ? driver->desktopScreen() : nullptr;
}

int32_t gfxModeCount() {
    return driver ? driver->modeCount() : 0;
}

void gfxModeInfo(int32_t index, int32_t* w, int32_t* h, int32_t* format) {
    *w = *h = *format = 0;
    if (driver) driver->modeInfo(index, w, h, format);
}

KRScreen* openScreen(KRString* title, int32_t w, int32_t h, int32_t format, int32_t flags) {
    if (!driver) return nullptr;
    KRScreen* screen = driver->createScreen(w, h, format, flags);
    if (screen) screen->setTitle(title);
    return screen;
}

KRScreen* castScreen(KRObject* object, const char* word) {
    // Liveness is tested first, since dynamic_cast reads the object's memory.
    auto* screen = object && isLiveObject(object) ? dynamic_cast<KRScreen*>(object) : nullptr;
    if (!screen) invalidHandle(word);
    return screen;
}
