/*
 * Runs GTK's modal dialogs for a font, a colour and a folder and turns the pick into plain values.
 * Each request holds a DefaultFpuControl for its whole length and answers nothing when GTK does
 * not start. Otherwise it builds a dialog, runs it, reads the result while the dialog still
 * exists, and destroys it whether or not the user confirmed. Confirmed colours stay in a
 * process-wide list that the next colour request offers again.
 */
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/choosers.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/modal_dialog_gtk.h"

namespace host::gui {
namespace {

constexpr size_t kCustomColours = 16;

// The most recently confirmed colour comes first; requestColor keeps the entries distinct.
std::vector<uint32_t>& customColours() {
    static std::vector<uint32_t> colours;
    return colours;
}

GdkRGBA toRgba(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1.0};
}

uint32_t fromRgba(const GdkRGBA& c) {
    // Adding 0.5 before the cut rounds to nearest, so a byte survives the trip through toRgba: 128
    // becomes 0.50196 and comes back as 128.5, cut to 128. Without it, a product just short of a
    // whole number would lose one.
    auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

std::optional<ChosenFont> fontOfDescription(const char* text) {
    PangoFontDescription* description = pango_font_description_from_string(text);
    ChosenFont font;
    if (const char* family = pango_font_description_get_family(description)) font.family = family;
    const int size = pango_font_description_get_size(description);
    // Pango sizes are multiplied by PANGO_SCALE. An absolute size is in pixels and is converted at
    // 96 to the inch: 16 pixels give 16 * 72 / 96 = 12 points. Both divisions drop fractions, so
    // 10.5 points become 10.
    font.points = pango_font_description_get_size_is_absolute(description) ? size * 72 / (96 * PANGO_SCALE)
                                                                            : size / PANGO_SCALE;
    font.bold = pango_font_description_get_weight(description) >= PANGO_WEIGHT_BOLD;
    font.italic = pango_font_description_get_style(description) != PANGO_STYLE_NORMAL;
    pango_font_description_free(description);
    // A description lacking a family or a size, such as "Sans" alone with its size of 0, counts as
    // no choice.
    if (font.family.empty() || font.points <= 0) return std::nullopt;
    return font;
}

}  // namespace

std::optional<ChosenFont> requestFont() {
    DefaultFpuControl fpu;
    // Looked at before startGtk, so that a preset answer works without a display.
    if (const char* answer = std::getenv("KORVO_FONT_REQUEST_ANSWER")) {
        if (std::strcmp(answer, "cancel") == 0) return std::nullopt;
        return fontOfDescription(answer);
    }
    if (!startGtk()) return std::nullopt;
    GtkWidget* dialog = gtk_font_chooser_dialog_new("Font", nullptr);
    std::optional<ChosenFont> chosen;
    if (runModalDialog(dialog) == GTK_RESPONSE_OK) {
        if (gchar* text = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(dialog))) {
            chosen = fontOfDescription(text);
            g_free(text);
        }
    }
    destroyDialog(dialog);
    return chosen;
}

bool requestColor(uint32_t& rgb) {
    DefaultFpuControl fpu;
    if (!startGtk()) return false;
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", nullptr);
    auto* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    std::vector<GdkRGBA> palette;
    for (uint32_t c : customColours()) palette.push_back(toRgba(c));
    // An empty palette is not added: the first one added replaces GTK's own colours, which should
    // stay until there is something to offer. Sixteen colours make two rows of eight.
    if (!palette.empty())
        gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, static_cast<int>(palette.size()),
                                      palette.data());
    const GdkRGBA initial = toRgba(rgb);
    gtk_color_chooser_set_rgba(chooser, &initial);
    const bool confirmed = runModalDialog(dialog) == GTK_RESPONSE_OK;
    if (confirmed) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(chooser, &chosen);
        rgb = fromRgba(chosen);
        auto& colours = customColours();
        // Taking the colour out before putting it in front avoids duplicates: choosing B from A,
        // B, C leaves B, A, C. A new colour on a full list makes 17 entries, and the resize drops
        // the last.
        colours.erase(std::remove(colours.begin(), colours.end(), rgb), colours.end());
        colours.insert(colours.begin(), rgb);
        if (colours.size() > kCustomColours) colours.resize(kCustomColours);
    }
    destroyDialog(dialog);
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
    if (runModalDialog(dialog) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = name;
            g_free(name);
        }
    }
    destroyDialog(dialog);
    return chosen;
}

}  // namespace host::gui
