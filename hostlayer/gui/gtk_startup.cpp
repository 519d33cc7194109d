/*
 * Starts GTK at most once per process, remembering the outcome for later calls, and converts text
 * between Windows-1252 and GTK's UTF-8.
 */
#include "hostlayer/gui/gtk_startup.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "hostlayer/base/display_environment.h"
#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/base/windows1252.h"

namespace host::gui {

bool startGtk() {
    // -1 is not yet tried, 0 failed, 1 running. While no display is named it stays -1, so a later
    // call looks again; a failed start is final.
    static int started = -1;
    if (started >= 0) return started == 1;
    if (!displayNamed()) return false;
    DefaultFpuControl fpu;
    // Has to come before gtk_init_check, which would otherwise set the locale from the
    // environment.
    gtk_disable_setlocale();
    started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    if (started == 0) giveUpNamedDisplay();
    if (started == 1) {
        // Xft's dpi setting is in 1/1024 of a dot per inch.
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 96 * 1024, nullptr);
        gdk_screen_set_resolution(gdk_screen_get_default(), 96.0);
    }
    return started == 1;
}

bool startGtkForWindow() {
    if (startGtk()) return true;
    sayRunningWithoutDisplay();
    return false;
}

std::string toUtf8(const std::string& text) {
    return windows1252ToUtf8(text);
}

std::string fromUtf8(const char* text) {
    return text ? utf8ToWindows1252(text) : std::string();
}

}  // namespace host::gui
