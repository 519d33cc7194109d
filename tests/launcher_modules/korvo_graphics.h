/* The graphics driver a K2D test program runs on. */
#ifndef KORVO_GRAPHICS_H
#define KORVO_GRAPHICS_H

#include "korvo_launcher.h"

/* The graphics driver that the test names in KORVO_TEST_GFX_DRIVER (1
 * "Native", 2 "OpenGL", 3 "DirectDraw"), selected; the one selected at
 * start (3) when it names none. */
static inline int useTestGfxDriver(void) {
    int driver = __krStrToInt(_fgetenv(T("KORVO_TEST_GFX_DRIVER")));
    if (driver < 1 || driver > 3) return 3;
    _fsetgfxdriver(driver);
    return driver;
}

#endif
