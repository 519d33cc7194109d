// The commands of windows, tab groups and panels.
#include <algorithm>
#include <vector>

#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/gui/group_gadgets.h"
#include "guiruntime/gui/gui_driver.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/image_file.h"
#include "shared/run/command_thunk.h"

namespace {

// Turns a program's handle into a window; the commands below that take a window go through it
// before they use one.
KRWindow* castWindow(int handle) {
    return castHandle<KRWindow>(handle, "Window Gadget");
}

KRPanel* castPanel(int handle) {
    return castHandle<KRPanel>(handle, "Panel Gadget");
}

// A tab group or panel without a group is made all the same; it shows
// nowhere until the program places it in a group's window.
KRGroup* groupOrNone(int handle) {
    // Handle 0 means no group and gives null; any other value goes through castGroup.
    return handle ? castGroup(handle) : nullptr;
}

// The group is resolved first, the driver then makes the gadget with its style, and finishCreation
// gets the position and size. What finishCreation returns is the program's result.
int createTabber(int x, int y, int width, int height, int group, int style) {
    KRGroup* g = groupOrNone(group);
    return finishCreation(guiDriver()->createTabber(g, style), x, y, width, height, nullptr);
}

// Takes the same path as createTabber, so group 0 gives a null group here too.
int createPanel(int x, int y, int width, int height, int group, int style) {
    KRGroup* g = groupOrNone(group);
    return finishCreation(guiDriver()->createPanel(g, style), x, y, width, height, nullptr);
}

int activeWindow() {
    return handleOf(KRWindow::active);
}

void activateWindow(int window) {
    castWindow(window)->activateWindow();
}

void updateWindowMenu(int window) {
    castWindow(window)->updateMenu();
}

int setStatusText(int window, KRString* text) {
    return castWindow(window)->setStatusText(text);
}

// A negative width or height stands for the window's present one. With width -1 and height 200 on
// a window 640 wide, the minimum becomes 640 by 200. A 0 is not negative and is passed on as it
// is.
void setMinWindowSize(int window, int width, int height) {
    KRWindow* w = castWindow(window);
    w->setMinSize(width < 0 ? w->width : width, height < 0 ? w->height : height);
}

void minimizeWindow(int window) {
    castWindow(window)->minimize();
}

void maximizeWindow(int window) {
    castWindow(window)->maximize();
}

void restoreWindow(int window) {
    castWindow(window)->restore();
}

int windowMinimized(int window) {
    return castWindow(window)->minimised ? 1 : 0;
}

int windowMaximized(int window) {
    return castWindow(window)->maximised ? 1 : 0;
}

int windowMenu(int window) {
    return handleOf(castWindow(window)->menu);
}

// A file that does not load leaves the panel as it was.
void setPanelImage(int panel, KRString* file) {
    // The handle is resolved before the file is read, and the panel is not changed until the whole
    // image has been converted.
    KRPanel* p = castPanel(panel);
    const auto image = host::ImageFile::load(host::resolvePath(file->str()));
    if (!image) return;
    const int32_t w = image->width(), h = image->height();
    // The file's rows run bottom-up; the panel takes them top row first.
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    // Turns the rows over: with h = 3, source row 0 lands at offset 2 * w and row 2 at offset 0.
    for (int32_t row = 0; row < h; ++row) {
        // Source rows start a pitch apart, which may be more than w pixels, so only w are copied
        // from each. The cast needs 32-bit pixels, and widening row first keeps the product from
        // overflowing an int32_t.
        const auto* source = reinterpret_cast<const uint32_t*>(image->bits() + static_cast<size_t>(row) * image->pitch());
        std::copy(source, source + w, argb.begin() + static_cast<ptrdiff_t>(h - 1 - row) * w);
    }
    p->setImage(argb, w, h);
}

void setPanelColor(int panel, int red, int green, int blue) {
    castPanel(panel)->setColor(red, green, blue);
}

}  // namespace

// In a signature a leading % marks an integer result, then % starts an integer parameter and $ a
// string one, with =value as its default. The parameters must match the C++ function's in number
// and order.
void registerWindowCommands(SymbolAdder add) {
    registerCommand<createTabber>(add, "%CreateTabber%x%y%width%height%group%style=0");
    registerCommand<createPanel>(add, "%CreatePanel%x%y%width%height%group%style=0");
    registerCommand<activeWindow>(add, "%ActiveWindow");
    registerCommand<activateWindow>(add, "ActivateWindow%window");
    registerCommand<updateWindowMenu>(add, "UpdateWindowMenu%window");
    registerCommand<setStatusText>(add, "%SetStatusText%window$text");
    // Both defaults are negative, so a call with the window alone makes its present size the
    // minimum.
    registerCommand<setMinWindowSize>(add, "SetMinWindowSize%window%width=-1%height=-1");
    registerCommand<minimizeWindow>(add, "MinimizeWindow%window");
    registerCommand<maximizeWindow>(add, "MaximizeWindow%window");
    registerCommand<restoreWindow>(add, "RestoreWindow%window");
    registerCommand<windowMinimized>(add, "%WindowMinimized%window");
    registerCommand<windowMaximized>(add, "%WindowMaximized%window");
    registerCommand<windowMenu>(add, "%WindowMenu%window");
    registerCommand<setPanelImage>(add, "SetPanelImage%panel$file");
    registerCommand<setPanelColor>(add, "SetPanelColor%panel%red%green%blue");
}
