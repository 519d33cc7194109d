// Sliders, progress bars, combo boxes and list boxes over GTK; the items of
// combo and list boxes are rows of one list store with their icons.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/item_icons_gtk.h"
#include "hostlayer/gui/native_controls.h"
#include "hostlayer/gui/native_parent_gtk.h"

namespace host::gui {

namespace {

// Each create function asks this before it makes widgets; without a placer the gadget is built
// around null pointers, which the methods test before calling GTK.
bool hasPlacer(NativeParent* parent) {
    return parent && parent->placer;
}

}  // namespace

// ---- Slider ----

struct SliderSignals {
    static void valueChanged(GtkAdjustment* adjustment, NativeSlider* slider) {
        if (slider->quiet_) return;
        // The adjustment holds doubles, so a drag can stop between whole positions: 12.6 is
        // reported as 13.
        const int value = static_cast<int>(std::lround(gtk_adjustment_get_value(adjustment)));
        // The copy keeps the callable alive if the callback replaces onScrolled while it runs.
        if (auto onScrolled = slider->onScrolled) onScrolled(value);
    }
    // Left-button presses and releases on the bar, passed on to the bar.
    static gboolean button(GtkWidget*, GdkEventButton* event, NativeSlider* slider) {
        if (event->button == 1 && slider->onTracking) slider->onTracking(event->type == GDK_BUTTON_PRESS);
        return FALSE;
    }
};

std::unique_ptr<NativeSlider> NativeSlider::create(NativeParent* parent, bool horizontal) {
    GtkWidget* bar = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        // A click in the trough pages toward the pointer, as the arrows step.
        g_object_set(gtk_settings_get_default(), "gtk-primary-button-warps-slider", FALSE, nullptr);
        GtkAdjustment* adjustment = gtk_adjustment_new(0, 0, 0, 1, 0, 0);
        bar = gtk_scrollbar_new(horizontal ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, adjustment);
    }
    auto made = std::unique_ptr<NativeSlider>(new NativeSlider(bar, parent));
    if (bar) {
        g_signal_connect(gtk_range_get_adjustment(GTK_RANGE(bar)), "value-changed",
                         G_CALLBACK(SliderSignals::valueChanged), made.get());
        g_signal_connect(bar, "button-press-event", G_CALLBACK(SliderSignals::button), made.get());
        g_signal_connect(bar, "button-release-event", G_CALLBACK(SliderSignals::button), made.get());
    }
    return made;
}

// User scrolling moves the widget but not value_, so value_ is the answer only without a widget.
int NativeSlider::value() const {
    if (!widget_) return value_;
    return static_cast<int>(std::lround(gtk_range_get_value(GTK_RANGE(widget_))));
}

void NativeSlider::setValue(int value) {
    // With 100 in total and 30 visible the last position is 70, so 90 becomes 70; when everything
    // fits, the only position is 0.
    value_ = std::clamp(value, 0, std::max(total_ - visible_, 0));
    if (!widget_) return;
    DefaultFpuControl fpu;
    // GTK emits value-changed inside the call below, and valueChanged returns early while quiet_
    // is set, so onScrolled hears nothing.
    QuietChange quiet(quiet_);
    gtk_adjustment_set_value(gtk_range_get_adjustment(GTK_RANGE(widget_)), value);
}

void NativeSlider::setRange(int visible, int total) {
    visible_ = visible, total_ = total;
    value_ = std::clamp(value_, 0, std::max(total_ - visible_, 0));
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(widget_));
    const double page = std::max(visible, 0);
    // Sets bounds, page and value in one step, with the old value pulled into the new range: at 70
    // of 100 with 30 visible, a total of 50 moves it to 20. The visible part is also the trough
    // step.
    gtk_adjustment_configure(a, gtk_adjustment_get_value(a), 0, std::max(total, 0), 1, page, page);
}

// ---- Progress bar ----

std::unique_ptr<NativeProgBar> NativeProgBar::create(NativeParent* parent) {
    GtkWidget* bar = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        bar = gtk_progress_bar_new();
    }
    return std::unique_ptr<NativeProgBar>(new NativeProgBar(bar, parent));
}

void NativeProgBar::setPercent(int percent) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    // Percentages out of range stop at the ends: 45 gives 0.45 and 130 gives 1.0.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget_), std::clamp(percent, 0, 100) / 100.0);
}

// ---- Combo box and list box ----

namespace {

// Finds a top-level row (the null parent). A negative index, which callers use for none, is
// rejected before it reaches GTK, and one past the end gives false.
bool nthRow(GtkTreeModel* model, int index, GtkTreeIter* iter) {
    return index >= 0 && gtk_tree_model_iter_nth_child(model, iter, nullptr, index);
}

// The selection without a display: an index past a removed item moves up.
int selectionAfterRemove(int selected, int removed) {
    // With 3 selected, removing 1 gives 2, removing 3 gives -1 and removing 5 leaves 3.
    if (selected == removed) return -1;
    return selected > removed ? selected - 1 : selected;
}

GtkListStore* newItemStore() {
    return gtk_list_store_new(kItemColumns, G_TYPE_STRING, G_TYPE_INT, GDK_TYPE_PIXBUF);
}

}  // namespace

NativeItemList::NativeItemList(GtkWidget* widget, GtkListStore* store, NativeParent* parent)
    : NativeGadget(widget, parent), store_(store) {
    // This reference is the list's own; the create functions drop theirs once the gadget exists,
    // and the destructor drops this one.
    if (store_) g_object_ref(store_);
}

NativeItemList::~NativeItemList() {
    if (!store_) return;
    DefaultFpuControl fpu;
    g_object_unref(store_);
}

void NativeItemList::clear() {
    count_ = 0, selected_ = -1;
    if (!store_) return;
    DefaultFpuControl fpu;
    // Emptying the store of a combo box with an active item emits "changed", which must not pass
    // for a user's choice.
    QuietChange quiet(quiet_);
    gtk_list_store_clear(store_);
}

void NativeItemList::insert(int index, const std::string& text, int icon) {
    // An item put at or before the selected one pushes it down: with 2 selected, an insert at 1
    // gives 3. An index of -1 appends and moves nothing.
    if (index >= 0 && index <= selected_) ++selected_;
    ++count_;
    if (!store_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(store_, &iter, index, kItemText, toUtf8(text).c_str(), -1);
    setRowIcon(GTK_TREE_MODEL(store_), &iter, icon, icons_.get());
}

void NativeItemList::modify(int index, const std::string& text, int icon) {
    // The text lives only in the store, so there is nothing to change without one.
    if (!store_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeIter iter;
    if (!nthRow(GTK_TREE_MODEL(store_), index, &iter)) return;
    gtk_list_store_set(store_, &iter, kItemText, toUtf8(text).c_str(), -1);
    if (icon >= 0) setRowIcon(GTK_TREE_MODEL(store_), &iter, icon, icons_.get());
}

void NativeItemList::remove(int index) {
    selected_ = selectionAfterRemove(selected_, index);
    --count_;
    if (!store_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeIter iter;
    if (nthRow(GTK_TREE_MODEL(store_), index, &iter)) gtk_list_store_remove(store_, &iter);
}

void NativeItemList::setIcons(std::shared_ptr<const NativeIconStrip> strip) {
    icons_ = std::move(strip);
    if (!store_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    showRowIcons(GTK_TREE_MODEL(store_), icons_.get());
}

struct ItemListSignals {
    static void comboChanged(GtkComboBox* combo, NativeComboBox* box) {
        if (box->quiet_) return;
        const int index = gtk_combo_box_get_active(combo);
        // No active item means the selection was lost, not that the user chose something.
        if (index < 0) return;
        if (auto onChosen = box->onChosen) onChosen(index);
    }
    // Reports the view's selection, even when that item was chosen before. selected_ remembers the
    // last item reported or set by select, so it can be restored when a click leaves nothing
    // selected.
    static void chosen(NativeListBox* box) {
        const int index = box->selected();
        if (index < 0) {
            // A click beside the items keeps the item that was selected.
            box->select(box->selected_);
            return;
        }
        box->selected_ = index;
        if (auto onChosen = box->onChosen) onChosen(index);
    }
    static gboolean listReleased(GtkWidget*, GdkEventButton* event, NativeListBox* box) {
        // By the release, the press has already moved the selection, so chosen reads the new one.
        if (event->button == 1 || event->button == 3) chosen(box);
        return FALSE;
    }
    static gboolean listKey(GtkWidget*, GdkEventKey* event, NativeListBox* box) {
        // Arrow keys move the highlight without a report; Return or keypad Enter reports the item.
        if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) chosen(box);
        return FALSE;
    }
};

std::unique_ptr<NativeComboBox> NativeComboBox::create(NativeParent* parent) {
    GtkWidget* combo = nullptr;
    GtkListStore* store = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        store = newItemStore();
        combo = gtk_combo_box_new_with_model(GTK_TREE_MODEL(store));
        packIconAndText(GTK_CELL_LAYOUT(combo));
    }
    auto made = std::unique_ptr<NativeComboBox>(new NativeComboBox(combo, store, parent));
    if (combo) {
        // The combo box and the gadget each hold the store now, so the creation reference goes.
        g_object_unref(store);
        g_signal_connect(combo, "changed", G_CALLBACK(ItemListSignals::comboChanged), made.get());
    }
    return made;
}

void NativeComboBox::select(int index) {
    // count_ is kept up to date with a display too, so it serves for the range check; -1 clears
    // the active item.
    selected_ = index >= 0 && index < count_ ? index : -1;
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget_), selected_);
}

// A user's choice is not written to selected_, so the widget is asked.
int NativeComboBox::selected() const {
    if (!widget_) return selected_;
    return gtk_combo_box_get_active(GTK_COMBO_BOX(widget_));
}

std::unique_ptr<NativeListBox> NativeListBox::create(NativeParent* parent) {
    GtkWidget* frame = nullptr;
    GtkWidget* view = nullptr;
    GtkListStore* store = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        store = newItemStore();
        view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        GtkTreeViewColumn* column = gtk_tree_view_column_new();
        packIconAndText(GTK_CELL_LAYOUT(column));
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), GTK_SELECTION_SINGLE);
        frame = newScrolledFrame(view, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    }
    // The frame is what gets placed; the tree view inside it carries the rows, the selection and
    // the signals.
    auto made = std::unique_ptr<NativeListBox>(new NativeListBox(frame, view, store, parent));
    if (view) {
        g_object_unref(store);
        g_signal_connect(view, "button-release-event", G_CALLBACK(ItemListSignals::listReleased), made.get());
        g_signal_connect(view, "key-press-event", G_CALLBACK(ItemListSignals::listKey), made.get());
    }
    return made;
}

// Needs no QuietChange, unlike the combo box: the list box reports from button and key events, not
// from selection changes.
void NativeListBox::select(int index) {
    selected_ = index >= 0 && index < count_ ? index : -1;
    if (!view_) return;
    DefaultFpuControl fpu;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view_));
    GtkTreeIter iter;
    // An index of -1 finds no row and so clears the selection.
    if (!nthRow(GTK_TREE_MODEL(store_), selected_, &iter)) {
        gtk_tree_selection_unselect_all(selection);
        return;
    }
    gtk_tree_selection_select_iter(selection, &iter);
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store_), &iter);
    // With alignment off, the view scrolls only as far as needed to show the row.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view_), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

int NativeListBox::selected() const {
    if (!view_) return selected_;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)), &model, &iter))
        return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    // Rows have no children, so the path has one number, the row's index; it belongs to the path
    // and must be read before the path is freed.
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

}  // namespace host::gui
