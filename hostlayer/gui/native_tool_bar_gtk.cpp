// Tool bars of GTK tool buttons.
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_parent_gtk.h"
#include "hostlayer/gui/native_tool_bar.h"

namespace host::gui {

// Passes a button's click on to the bar's onClicked with the index that setButtons stored on the
// button.
struct ToolBarSignals {
    static void clicked(GtkToolButton* button, NativeToolBar* bar) {
        const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "korvo-index"));
        // The index is read before and the function copied, so the callback may replace the
        // buttons or onClicked itself.
        if (auto onClicked = bar->onClicked) onClicked(index);
    }
};

std::unique_ptr<NativeToolBar> NativeToolBar::create(NativeParent* parent) {
    GtkWidget* bar = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        bar = gtk_toolbar_new();
        gtk_toolbar_set_style(GTK_TOOLBAR(bar), GTK_TOOLBAR_ICONS);
    }
    return std::unique_ptr<NativeToolBar>(new NativeToolBar(bar, parent));
}

void NativeToolBar::setButtons(const NativeIconStrip& strip) {
    // Kept even without a widget, because height() then works from it.
    iconSize_ = strip.iconSize();
    if (!widget_) return;
    DefaultFpuControl fpu;
    // Destroying a button also takes it out of the bar; the list is cleared at once so that no
    // pointer to it remains.
    for (GtkWidget* button : buttons_) gtk_widget_destroy(button);
    buttons_.clear();
    for (int i = 0; i < strip.count(); ++i) {
        GdkPixbuf* icon = strip.icon(i);
        GtkWidget* image = gtk_image_new_from_pixbuf(icon);
        // The image holds its own reference, so the one from the strip is released. Without an
        // icon the button is still made, which keeps the indices in step with the strip.
        if (icon) g_object_unref(icon);
        GtkToolItem* button = gtk_tool_button_new(image, nullptr);
        g_object_set_data(G_OBJECT(button), "korvo-index", GINT_TO_POINTER(i));
        g_signal_connect(button, "clicked", G_CALLBACK(ToolBarSignals::clicked), this);
        // -1 appends, so the place in the bar, the stored index and the place in `buttons_` agree.
        gtk_toolbar_insert(GTK_TOOLBAR(widget_), button, -1);
        gtk_widget_show_all(GTK_WIDGET(button));
        buttons_.push_back(GTK_WIDGET(button));
    }
}

void NativeToolBar::enableButton(int index, bool on) {
    // Without a widget the list is empty, so every index ends here.
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    DefaultFpuControl fpu;
    gtk_widget_set_sensitive(buttons_[static_cast<size_t>(index)], on);
}

void NativeToolBar::setTips(const std::vector<std::string>& tips) {
    DefaultFpuControl fpu;
    for (size_t i = 0; i < buttons_.size(); ++i)
        gtk_widget_set_tooltip_text(buttons_[i], i < tips.size() ? toUtf8(tips[i]).c_str() : nullptr);
}

int NativeToolBar::height() const {
    // A button's frame around its icon.
    constexpr int kFrame = 10;
    if (!widget_) return iconSize_ + kFrame;
    DefaultFpuControl fpu;
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(widget_, &minimum, &natural);
    // Before GTK reports a height, the icon and its frame stand in: icons of 16 give 26.
    return natural > 0 ? natural : iconSize_ + kFrame;
}

}  // namespace host::gui
