// Registers every 2D configuration: it sits above them, the configurations
// stand on graphics/.
#include "guiruntime/graphics/dib_graphics.h"
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krcanvas.h"
#include "guiruntime/graphics/native/gdi_graphics.h"
#include "guiruntime/graphics/opengl/gl_graphics.h"
#include "guiruntime/graphics/screens.h"
#include "guiruntime/gui/window_keeper.h"
#include "guiruntime/link/movie_registrars.h"
#include "guiruntime/module/module_table.h"

// The returned modules are dropped, because the calls themselves matter: an accessor such as
// win32DDModule() holds a local static that is constructed on the first call. A configuration
// whose accessors are not called here would not be constructed by this function.
void graphicsModules() {
    setWindowKeeper(keepWindowWithScreen);
    // The DirectDraw screen driver requires this module by name when it starts up.
    win32DDModule();
    win32DDScreenDriverModule();
    win32DDGrDriver2DModule();
    win32DDCanvasDriverModule();
    win32GDIModule();
    win32DIBModule();
    win32GDIScreenDriverModule();
    win32GDIGrDriver2DModule();
    win32GDICanvasDriverModule();
    win32DSMovieDriverModule();
    win32GLModule();
    win32GLScreenDriverModule();
    win32GLGrDriver2DModule();
    win32GLCanvasDriverModule();
    k2dGraphicsModule();
}
