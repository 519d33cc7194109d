#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/choosers.h"
#include "hostlayer/gui/gtk_startup.h"

namespace host::gui {
namespace {

constexpr size_t kCustomColours = 16;

std::vector<uint32_t>& customColours() {
    static std::vector<uint32_t> colours;
    return colours;
}

GdkRGBA toRgba(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1.0};
}

uint32_t fromRgba(const GdkRGBA& c) {
    auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

int runDialog(GtkWidget* dialog) {
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    return response;
}

void destroy(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

bool requestColor(uint32_t& rgb) {
    DefaultFpuControl fpu;
    if (!startGtk()) return false;
    GtkWidget* dialog = gtk_color_chooser_dialog_new(nullptr, nullptr);
    auto* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    std::vector<GdkRGBA> palette;
    for (uint32_t c : customColours()) palette.push_back(toRgba(c));
    if (!palette.empty())
        gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, static_cast<int>(palette.size()),
                                      palette.data());
    const GdkRGBA initial = toRgba(rgb);
    gtk_color_chooser_set_rgba(chooser, &initial);
    const bool confirmed = runDialog(dialog) == GTK_RESPONSE_OK;
    if (confirmed) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(chooser, &chosen);
        rgb = fromRgba(chosen);
        auto& colours = customColours();
        colours.erase(std::remove(colours.begin(), colours.end(), rgb), colours.end());
        colours.insert(colours.begin(), rgb);
        if (colours.size() > kCustomColours) colours.resize(kCustomColours);
    }
    destroy(dialog);
    return confirmed;
}

std::optional<std::string> requestDir(const std::string& prompt, const std::string& path) {
    DefaultFpuControl fpu;
    if (!startGtk()) return std::nullopt;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(toUtf8(prompt).c_str(), nullptr,
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (!path.empty()) gtk_file_chooser_set_current_folder(chooser, path.c_str());
    std::optional<std::string> chosen;
    if (runDialog(dialog) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = name;
            g_free(name);
        }
    }
    destroy(dialog);
    return chosen;
}

}  // namespace host::gui
