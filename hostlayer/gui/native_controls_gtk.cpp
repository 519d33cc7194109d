// Sliders, progress bars, combo boxes and list boxes over GTK.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_controls.h"
#include "hostlayer/gui/native_parent_gtk.h"

namespace host::gui {

namespace {

bool hasPlacer(NativeParent* parent) {
    return parent && parent->placer;
}

}  // namespace

// ---- Slider ----

struct SliderSignals {
    static void valueChanged(GtkAdjustment* adjustment, NativeSlider* slider) {
        if (slider->quiet_) return;
        const int value = static_cast<int>(std::lround(gtk_adjustment_get_value(adjustment)));
        if (auto onScrolled = slider->onScrolled) onScrolled(value);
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
    if (bar)
        g_signal_connect(gtk_range_get_adjustment(GTK_RANGE(bar)), "value-changed",
                         G_CALLBACK(SliderSignals::valueChanged), made.get());
    return made;
}

int NativeSlider::value() const {
    if (!widget_) return value_;
    return static_cast<int>(std::lround(gtk_range_get_value(GTK_RANGE(widget_))));
}

void NativeSlider::setValue(int value) {
    value_ = std::clamp(value, 0, std::max(total_ - visible_, 0));
    if (!widget_) return;
    DefaultFpuControl fpu;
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
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget_), std::clamp(percent, 0, 100) / 100.0);
}

// ---- Combo box and list box ----

namespace {

bool nthRow(GtkTreeModel* model, int index, GtkTreeIter* iter) {
    return index >= 0 && gtk_tree_model_iter_nth_child(model, iter, nullptr, index);
}

GtkListStore* storeOfView(GtkWidget* view) {
    return GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
}

// The selection without a display: an index past a removed item moves up.
int selectionAfterRemove(int selected, int removed) {
    if (selected == removed) return -1;
    return selected > removed ? selected - 1 : selected;
}

}  // namespace

struct ItemListSignals {
    static void comboChanged(GtkComboBox* combo, NativeComboBox* box) {
        if (box->quiet_) return;
        const int index = gtk_combo_box_get_active(combo);
        if (index < 0) return;
        if (auto onChosen = box->onChosen) onChosen(index);
    }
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
        if (event->button == 1 || event->button == 3) chosen(box);
        return FALSE;
    }
    static gboolean listKey(GtkWidget*, GdkEventKey* event, NativeListBox* box) {
        if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) chosen(box);
        return FALSE;
    }
};

std::unique_ptr<NativeComboBox> NativeComboBox::create(NativeParent* parent) {
    GtkWidget* combo = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        combo = gtk_combo_box_text_new();
    }
    auto made = std::unique_ptr<NativeComboBox>(new NativeComboBox(combo, parent));
    if (combo) g_signal_connect(combo, "changed", G_CALLBACK(ItemListSignals::comboChanged), made.get());
    return made;
}

void NativeComboBox::clear() {
    count_ = 0, selected_ = -1;
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget_));
}

void NativeComboBox::insert(int index, const std::string& text) {
    if (index >= 0 && index <= selected_) ++selected_;
    ++count_;
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    gtk_combo_box_text_insert_text(GTK_COMBO_BOX_TEXT(widget_), index, toUtf8(text).c_str());
}

void NativeComboBox::modify(int index, const std::string& text) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget_));
    GtkTreeIter iter;
    if (nthRow(model, index, &iter)) gtk_list_store_set(GTK_LIST_STORE(model), &iter, 0, toUtf8(text).c_str(), -1);
}

void NativeComboBox::remove(int index) {
    selected_ = selectionAfterRemove(selected_, index);
    --count_;
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    gtk_combo_box_text_remove(GTK_COMBO_BOX_TEXT(widget_), index);
}

void NativeComboBox::select(int index) {
    selected_ = index >= 0 && index < count_ ? index : -1;
    if (!widget_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget_), selected_);
}

int NativeComboBox::selected() const {
    if (!widget_) return selected_;
    return gtk_combo_box_get_active(GTK_COMBO_BOX(widget_));
}

std::unique_ptr<NativeListBox> NativeListBox::create(NativeParent* parent) {
    GtkWidget* frame = nullptr;
    GtkWidget* view = nullptr;
    if (hasPlacer(parent)) {
        DefaultFpuControl fpu;
        GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
        view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
        g_object_unref(store);
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(),
                                                    "text", 0, nullptr);
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), GTK_SELECTION_SINGLE);
        frame = newScrolledFrame(view, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    }
    auto made = std::unique_ptr<NativeListBox>(new NativeListBox(frame, view, parent));
    if (view) {
        g_signal_connect(view, "button-release-event", G_CALLBACK(ItemListSignals::listReleased), made.get());
        g_signal_connect(view, "key-press-event", G_CALLBACK(ItemListSignals::listKey), made.get());
    }
    return made;
}

void NativeListBox::clear() {
    count_ = 0, selected_ = -1;
    if (!view_) return;
    DefaultFpuControl fpu;
    gtk_list_store_clear(storeOfView(view_));
}

void NativeListBox::insert(int index, const std::string& text) {
    if (index >= 0 && index <= selected_) ++selected_;
    ++count_;
    if (!view_) return;
    DefaultFpuControl fpu;
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(storeOfView(view_), &iter, index, 0, toUtf8(text).c_str(), -1);
}

void NativeListBox::modify(int index, const std::string& text) {
    if (!view_) return;
    DefaultFpuControl fpu;
    GtkTreeIter iter;
    if (nthRow(GTK_TREE_MODEL(storeOfView(view_)), index, &iter))
        gtk_list_store_set(storeOfView(view_), &iter, 0, toUtf8(text).c_str(), -1);
}

void NativeListBox::remove(int index) {
    selected_ = selectionAfterRemove(selected_, index);
    --count_;
    if (!view_) return;
    DefaultFpuControl fpu;
    GtkTreeIter iter;
    if (nthRow(GTK_TREE_MODEL(storeOfView(view_)), index, &iter)) gtk_list_store_remove(storeOfView(view_), &iter);
}

void NativeListBox::select(int index) {
    selected_ = index >= 0 && index < count_ ? index : -1;
    if (!view_) return;
    DefaultFpuControl fpu;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view_));
    GtkTreeIter iter;
    if (!nthRow(GTK_TREE_MODEL(storeOfView(view_)), selected_, &iter)) {
        gtk_tree_selection_unselect_all(selection);
        return;
    }
    gtk_tree_selection_select_iter(selection, &iter);
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(storeOfView(view_)), &iter);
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
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

}  // namespace host::gui
