// The window's menu bar and the window-manager requests of a window.
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_menus.h"

namespace host::gui {

// The menu loop runs from the first menu of the bar that opens until the bar
// lets go, by a choice or otherwise; moving from one menu to the next stays
// in it.
struct MenuSignals {
    static void opened(GtkWidget*, NativeWindow* window) {
        if (window->inMenuLoop_) return;
        window->inMenuLoop_ = true;
        if (auto onMenuLoop = window->onMenuLoop) onMenuLoop(true);
    }
    static void closed(GtkMenuShell*, NativeWindow* window) { ends(window); }
    static void ends(NativeWindow* window) {
        if (!window->inMenuLoop_) return;
        window->inMenuLoop_ = false;
        if (auto onMenuLoop = window->onMenuLoop) onMenuLoop(false);
    }
};

namespace {

struct MenuItemData {
    NativeWindow* window;
    int id;
    bool checked;
};

// While a checked item is set back, the activation that this raises again.
bool settingBack = false;

void itemActivated(GtkMenuItem* item, MenuItemData* data) {
    if (settingBack) return;
    // A checked item stays as the program set it: it checks nothing itself.
    auto* check = GTK_IS_CHECK_MENU_ITEM(item) ? GTK_CHECK_MENU_ITEM(item) : nullptr;
    if (check && gtk_check_menu_item_get_active(check) != data->checked) {
        settingBack = true;
        gtk_check_menu_item_set_active(check, data->checked);
        settingBack = false;
    }
    // The program may free the window once the loop's end reaches it.
    const int id = data->id;
    auto onMenu = data->window->onMenu;
    MenuSignals::ends(data->window);
    if (onMenu) onMenu(id);
}

void freeItemData(gpointer data, GClosure*) {
    delete static_cast<MenuItemData*>(data);
}

GtkWidget* labelledItem(const MenuEntry& entry) {
    const MenuLabel label = menuLabelOf(entry.text);
    const std::string mnemonic = toUtf8(label.mnemonic);
    GtkWidget* item = entry.checked ? gtk_check_menu_item_new() : gtk_menu_item_new();
    if (entry.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
    GtkWidget* caption = gtk_label_new_with_mnemonic(mnemonic.c_str());
    gtk_label_set_xalign(GTK_LABEL(caption), 0.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(caption), item);
    if (label.accelerator.empty()) {
        gtk_container_add(GTK_CONTAINER(item), caption);
    } else {
        // The accelerator text stands at the right, as the program wrote it.
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
        GtkWidget* accelerator = gtk_label_new(toUtf8(label.accelerator).c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(accelerator), "accelerator");
        gtk_box_pack_start(GTK_BOX(row), caption, TRUE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(row), accelerator, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(item), row);
    }
    return item;
}

void fillMenu(GtkWidget* shell, const std::vector<MenuEntry>& entries, NativeWindow* window) {
    for (const MenuEntry& entry : entries) {
        GtkWidget* item;
        if (!entry.children.empty()) {
            item = labelledItem(entry);
            GtkWidget* submenu = gtk_menu_new();
            if (GTK_IS_MENU_BAR(shell)) g_signal_connect(submenu, "show", G_CALLBACK(MenuSignals::opened), window);
            fillMenu(submenu, entry.children, window);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        } else if (entry.text.empty()) {
            item = gtk_separator_menu_item_new();
        } else {
            item = labelledItem(entry);
            g_signal_connect_data(item, "activate", G_CALLBACK(itemActivated),
                                  new MenuItemData{window, entry.id, entry.checked}, freeItemData, GConnectFlags(0));
        }
        gtk_widget_set_sensitive(item, entry.enabled);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
        gtk_widget_show_all(item);
    }
}

void destroyChild(GtkWidget* child, gpointer) {
    gtk_widget_destroy(child);
}

}  // namespace

void NativeWindow::setMenu(const std::vector<MenuEntry>& entries) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    if (!menuBar_) {
        // The bar takes the top of the frame; the client area shrinks below it.
        addMenuBar();
        layoutFrame();
    }
    if (!menuBarWatched_) {
        g_signal_connect(menuBar_, "deactivate", G_CALLBACK(MenuSignals::closed), this);
        menuBarWatched_ = true;
    }
    gtk_container_foreach(GTK_CONTAINER(menuBar_), destroyChild, nullptr);
    fillMenu(menuBar_, entries, this);
}

void NativeWindow::minimize() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_window_iconify(GTK_WINDOW(widget_));
}

void NativeWindow::maximize() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_window_deiconify(GTK_WINDOW(widget_));
    gtk_window_maximize(GTK_WINDOW(widget_));
}

void NativeWindow::restore() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_window_deiconify(GTK_WINDOW(widget_));
    gtk_window_unmaximize(GTK_WINDOW(widget_));
}

void NativeWindow::setMinSize(int width, int height) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    GdkGeometry geometry{};
    geometry.min_width = width < 1 ? 1 : width;
    geometry.min_height = height < 1 ? 1 : height;
    gtk_window_set_geometry_hints(GTK_WINDOW(widget_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

}  // namespace host::gui
