/*
 * Shows the start dialog and runs it until it ends. The view builds the widgets and forwards their
 * signals to the controller, which calls back into the view to fill the lists, enable widgets and
 * end the dialog. Signal and timer handlers use the controller pointer unchecked, so it must be
 * attached before any of them can fire. The run function pumps GTK events itself and reads the
 * controller's result before both objects are destroyed.
 */
#include "hostlayer/gui/start_dialog_gtk.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"

namespace host::gui {
namespace {

namespace text = net::start_dialog_text;

// The dialog is laid out in dialog units of an 8-point system font.
int dluX(int units) {
    // Integer division drops the fraction: 170 units give 255 pixels, 67 give 100.
    return units * 3 / 2;
}

int dluY(int units) {
    // Rounds down as well: 14 units give 22 pixels, 199 give 323.
    return units * 13 / 8;
}

class GtkStartDialogView : public net::StartDialogView {
public:
    GtkStartDialogView();
    ~GtkStartDialogView() override;
    void attach(net::StartDialogController* controller) { controller_ = controller; }
    void show() { gtk_widget_show_all(window_); gtk_window_present(GTK_WINDOW(window_)); }

    void setConnections(const std::vector<std::string>& names) override;
    void selectConnection(int index) override;
    void setGames(const std::vector<std::string>& names) override;
    void enableGames(bool enabled) override { gtk_widget_set_sensitive(games_, enabled); }
    void enableName(bool enabled) override { gtk_widget_set_sensitive(name_, enabled); }
    void enableCreate(bool enabled) override { gtk_widget_set_sensitive(create_, enabled); }
    void setName(const std::string& s) override { gtk_entry_set_text(GTK_ENTRY(name_), toUtf8(s).c_str()); }
    std::string name() override { return fromUtf8(gtk_entry_get_text(GTK_ENTRY(name_))); }
    int selectedGame() override;
    void startRefreshTimer() override;
    void stopRefreshTimer() override;
    void showMessage(const net::DialogMessage& message) override;
    // Only sets a flag, so it can be called from inside a signal handler; the window lives on
    // until the run loop sees the flag. The argument is not needed because the result is read from
    // the controller.
    void end(int) override { ended_ = true; }

    bool ended() const { return ended_; }

private:
    GtkWidget* place(GtkWidget* widget, int x, int y, int width, int height);
    GtkWidget* label(const char* s, int x, int y);

    // Not owned; set by attach.
    net::StartDialogController* controller_ = nullptr;
    GtkWidget* window_;
    GtkWidget* fixed_;
    GtkWidget* connections_;
    GtkWidget* games_;
    // The view's own reference, in addition to the one the tree view holds; released in the
    // destructor.
    GtkListStore* gameRows_;
    GtkWidget* name_;
    GtkWidget* create_;
    // The GLib source id, or 0 when no timer runs.
    guint timer_ = 0;
    // True while the view itself changes the connection list, so that the "changed" signal is not
    // taken for a choice by the user.
    bool updating_ = false;
    bool ended_ = false;
};

// Position and size are in dialog units. Returns the widget so that creating, placing and storing
// it fit in one expression.
GtkWidget* GtkStartDialogView::place(GtkWidget* widget, int x, int y, int width, int height) {
    gtk_widget_set_size_request(widget, dluX(width), dluY(height));
    gtk_fixed_put(GTK_FIXED(fixed_), widget, dluX(x), dluY(y));
    return widget;
}

GtkWidget* GtkStartDialogView::label(const char* s, int x, int y) {
    GtkWidget* l = gtk_label_new(s);
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    return place(l, x, y, 170, 8);
}

GtkStartDialogView::GtkStartDialogView() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), text::kTitle);
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    fixed_ = gtk_fixed_new();
    gtk_widget_set_size_request(fixed_, dluX(190), dluY(199));
    gtk_container_add(GTK_CONTAINER(window_), fixed_);

    label(text::kConnection, 10, 11);
    connections_ = place(gtk_combo_box_text_new(), 10, 22, 170, 12);
    label(text::kGames, 10, 42);
    gameRows_ = gtk_list_store_new(1, G_TYPE_STRING);
    games_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(gameRows_));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(games_), FALSE);
    gtk_tree_view_append_column(GTK_TREE_VIEW(games_),
                                gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text",
                                                                         0, nullptr));
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), games_);
    // The scroller is what gets placed; the list inside it scrolls vertically when the games do
    // not fit in its height.
    place(scroller, 10, 53, 170, 82);
    label(text::kNewGameName, 10, 144);
    name_ = place(gtk_entry_new(), 10, 155, 170, 12);
    create_ = place(gtk_button_new_with_label(text::kCreate), 10, 178, 67, 14);
    GtkWidget* cancel = place(gtk_button_new_with_label(text::kCancel), 135, 178, 45, 14);

    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK can cast. It
    // can capture nothing, so the view travels as the user data.
    g_signal_connect(connections_, "changed", G_CALLBACK(+[](GtkComboBox* box, gpointer self) {
        auto* v = static_cast<GtkStartDialogView*>(self);
        if (!v->updating_) v->controller_->connectionChosen(gtk_combo_box_get_active(box));
    }), this);
    // Emitted on a double click or on Enter in a row, not on mere selection.
    g_signal_connect(games_, "row-activated", G_CALLBACK(+[](GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*,
                                                             gpointer self) {
        static_cast<GtkStartDialogView*>(self)->controller_->gameActivated();
    }), this);
    // Shared by the Create button and by Enter in the name field; both signals pass just the
    // widget and the user data.
    auto create = +[](GtkWidget*, gpointer self) { static_cast<GtkStartDialogView*>(self)->controller_->createPressed(); };
    g_signal_connect(create_, "clicked", G_CALLBACK(create), this);
    g_signal_connect(name_, "activate", G_CALLBACK(create), this);
    g_signal_connect(cancel, "clicked", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        static_cast<GtkStartDialogView*>(self)->controller_->cancel();
    }), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<GtkStartDialogView*>(self)->controller_->cancel();
        // Keeps GTK from destroying the window, which the destructor does later.
        return TRUE;
    }), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer self) -> gboolean {
        // Other keys go on to GTK, so typing and keyboard navigation still work.
        if (key->keyval != GDK_KEY_Escape) return FALSE;
        static_cast<GtkStartDialogView*>(self)->controller_->cancel();
        return TRUE;
    }), this);
}

GtkStartDialogView::~GtkStartDialogView() {
    // Must come first: the event loop below could otherwise run a tick, and the controller,
    // declared after the view in runStartDialog, is already gone by then.
    stopRefreshTimer();
    gtk_widget_destroy(window_);
    g_object_unref(gameRows_);
    while (gtk_events_pending()) gtk_main_iteration();
}

void GtkStartDialogView::setConnections(const std::vector<std::string>& names) {
    // Removing the rows can change the active entry and so emit "changed".
    updating_ = true;
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(connections_));
    for (const std::string& n : names) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(connections_), toUtf8(n).c_str());
    updating_ = false;
}

void GtkStartDialogView::selectConnection(int index) {
    updating_ = true;
    // An index of -1 leaves no connection selected.
    gtk_combo_box_set_active(GTK_COMBO_BOX(connections_), index);
    updating_ = false;
}

// Replaces all rows, and the old selection goes with them. Rows keep the order of the names, which
// makes the result of selectedGame an index into this list.
void GtkStartDialogView::setGames(const std::vector<std::string>& names) {
    gtk_list_store_clear(gameRows_);
    for (const std::string& n : names) {
        GtkTreeIter row;
        gtk_list_store_append(gameRows_, &row);
        // The store copies the string, so the temporary may end here; -1 closes the list of column
        // and value pairs.
        gtk_list_store_set(gameRows_, &row, 0, toUtf8(n).c_str(), -1);
    }
}

int GtkStartDialogView::selectedGame() {
    GtkTreeModel* model;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(games_)), &model, &row))
        return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    // In a flat list the path has a single number, the row: the third game gives 2. The array
    // belongs to the path, so it is read before the path is freed.
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

void GtkStartDialogView::startRefreshTimer() {
    // A restart must not leave two timers running; it also begins a fresh second.
    stopRefreshTimer();
    timer_ = g_timeout_add(1000, +[](gpointer self) -> gboolean {
        static_cast<GtkStartDialogView*>(self)->controller_->refreshTick();
        // Repeats until removed. This is also fine when the tick itself stopped the timer, since
        // GLib does not run a removed source again.
        return G_SOURCE_CONTINUE;
    }, this);
}

void GtkStartDialogView::stopRefreshTimer() {
    if (timer_) g_source_remove(timer_);
    // Makes a second stop do nothing instead of removing an id that no longer exists.
    timer_ = 0;
}

void GtkStartDialogView::showMessage(const net::DialogMessage& message) {
    const GtkMessageType type =
        message.icon == net::DialogMessage::Icon::Information ? GTK_MESSAGE_INFO : GTK_MESSAGE_WARNING;
    // The text is passed as an argument to "%s", so percent signs in it are shown as they are.
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                            toUtf8(message.text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), toUtf8(message.caption).c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    // Runs a nested main loop until the box is answered. The refresh timer keeps firing in it, so
    // the controller can get a tick while still inside the call that showed the message.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}  // namespace

std::optional<int> runStartDialog(net::StartDialogBackend& backend, const std::function<void()>& betweenEvents) {
    host::DefaultFpuControl fpu;
    if (!startGtk()) return std::nullopt;
    int result;
    {
        // Declared before the controller, which uses it, and therefore destroyed after it.
        GtkStartDialogView view;
        net::StartDialogController controller(view, backend);
        view.attach(&controller);
        // Fills the widgets before the window appears. If this already ends the dialog, the loop
        // below is never entered.
        controller.initialize();
        view.show();
        while (!view.ended()) {
            if (!betweenEvents) {
                // With nothing to run in between, sleeps until the next event.
                gtk_main_iteration_do(TRUE);
                continue;
            }
            while (!view.ended() && gtk_events_pending()) gtk_main_iteration_do(FALSE);
            betweenEvents();
            // Pauses 10 ms per round so that polling does not keep a processor busy.
            g_usleep(10000);
        }
        // Has to be read inside this block, because the controller ends with it.
        result = controller.result();
    }
    return result;
}

}  // namespace host::gui
