/*
 * Runs GTK's file chooser for opening or saving and answers the chosen path. The extension list is
 * used three times: for the filters, for the starting name when no default is given, and for the
 * ending of a saved name that has none. The dialog is fully set up before it runs, and the path is
 * copied out before it is destroyed.
 */
#include <gtk/gtk.h>

#include <cctype>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/file_requester.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/modal_dialog_gtk.h"

namespace host::gui {
namespace {

std::string upperCase(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 can be as plain char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// GTK's patterns match case, the program's extensions do not.
void addFilters(GtkFileChooser* chooser, const std::string& extensions) {
    for (const FileFilter& f : fileFilters(extensions)) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, toUtf8(f.description).c_str());
        gtk_file_filter_add_pattern(filter, f.pattern.c_str());
        // "*.png" also gets "*.PNG", while "*.*" has no letters to change and is not added twice.
        // Mixed case such as "a.Png" matches neither pattern.
        if (upperCase(f.pattern) != f.pattern) gtk_file_filter_add_pattern(filter, upperCase(f.pattern).c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// Starts in the folder of the initial name and, unless it is a pattern, with
// that name; program paths may use either slash.
void setInitialName(GtkFileChooser* chooser, std::string name, bool save) {
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    const size_t slash = name.rfind('/');
    // The folder keeps its slash, so "/a.png" gives "/" and not an empty name. "pics\a.png" splits
    // into "pics/" and "a.png".
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    // initialFileName answers a pattern such as "*.png" when there is no default name; it must not
    // be offered as a file's name.
    if (base.empty() || base.find('*') != std::string::npos) return;
    // A name to save under need not exist yet, so only its text is filled in, the folder being set
    // above. Opening selects an existing file by its whole path.
    if (save) {
        gtk_file_chooser_set_current_name(chooser, base.c_str());
    } else {
        gtk_file_chooser_set_filename(chooser, name.c_str());
    }
}

// A saved name without an extension takes the default one.
std::string withDefaultExtension(std::string path, const std::string& extension) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/pic" with "png" becomes
    // "/a.b/pic.png". A name ending in a dot counts as having an extension.
    if (!extension.empty() && (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
        path += "." + extension;
    return path;
}

}  // namespace

std::optional<std::string> requestFile(const FileRequest& request) {
    DefaultFpuControl fpu;
    if (!startGtk()) return std::nullopt;
    const GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(toUtf8(request.prompt).c_str(), nullptr, action, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open",
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save ? TRUE : FALSE);
    addFilters(chooser, request.extensions);
    setInitialName(chooser, initialFileName(request.defaultName, request.extensions), request.save);

    std::optional<std::string> chosen;
    if (runModalDialog(dialog) == GTK_RESPONSE_ACCEPT) {
        // File names are the bytes on disk, as every other path of the program.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = request.save ? withDefaultExtension(name, defaultExtension(request.extensions)) : name;
            g_free(name);
        }
    }
    destroyDialog(dialog);
    return chosen;
}

}  // namespace host::gui
