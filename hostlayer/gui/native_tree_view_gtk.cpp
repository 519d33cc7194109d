// The tree view over a GTK tree store: one row per node with its icon, the
// node's number in a hidden column.
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/item_icons_gtk.h"
#include "hostlayer/gui/native_controls.h"
#include "hostlayer/gui/native_parent_gtk.h"

namespace host::gui {

namespace {

// After the columns of every item model.
constexpr int kNode = kItemColumns;

}  // namespace

// The rows of the store by node; tree-store rows keep their iterators while
// they live.
struct NativeTreeView::Rows {
    // Holds the reference from its creation, beside the view's own; the destructor releases it.
    GtkTreeStore* store;
    std::map<int, GtkTreeIter> byNode;

    GtkTreeModel* model() const { return GTK_TREE_MODEL(store); }
    // The pointer leads into the map and holds until that node is erased; an unknown node gives
    // null.
    GtkTreeIter* find(int node) {
        auto it = byNode.find(node);
        return it == byNode.end() ? nullptr : &it->second;
    }
    // Forgets `iter` and every row below it.
    void forget(GtkTreeIter* iter) {
        // Goes depth first and reads each node's number from its row, so it must run while the
        // rows are still in the store.
        GtkTreeIter child;
        if (gtk_tree_model_iter_children(model(), &child, iter)) {
            do forget(&child);
            while (gtk_tree_model_iter_next(model(), &child));
        }
        int node = 0;
        gtk_tree_model_get(model(), iter, kNode, &node, -1);
        byNode.erase(node);
    }
};

// Reports the row that the user selected by the node number in its hidden column.
struct TreeSignals {
    static void selectionChanged(GtkTreeSelection* selection, NativeTreeView* tree) {
        // Set while add, remove or select works on the tree, whose selection changes are the
        // program's.
        if (tree->quiet_) return;
        GtkTreeModel* model = nullptr;
        GtkTreeIter iter;
        // A selection that has become empty is not reported.
        if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
        int node = 0;
        gtk_tree_model_get(model, &iter, kNode, &node, -1);
        // The copy keeps the function alive if the callback replaces onSelected or destroys the
        // tree.
        if (auto onSelected = tree->onSelected) onSelected(node);
    }
};

std::unique_ptr<NativeTreeView> NativeTreeView::create(NativeParent* parent) {
    GtkWidget* frame = nullptr;
    GtkWidget* view = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        view = gtk_tree_view_new();
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        gtk_tree_view_set_enable_tree_lines(GTK_TREE_VIEW(view), TRUE);
        GtkTreeViewColumn* column = gtk_tree_view_column_new();
        packIconAndText(GTK_CELL_LAYOUT(column));
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        frame = newScrolledFrame(view, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    }
    return std::unique_ptr<NativeTreeView>(new NativeTreeView(frame, view, parent));
}

NativeTreeView::NativeTreeView(GtkWidget* frame, GtkWidget* view, NativeParent* parent)
    : NativeGadget(frame, parent), view_(view) {
    if (!view_) return;
    DefaultFpuControl fpu;
    rows_ = std::make_unique<Rows>();
    // The types follow the column numbers: those shared by every item model first, then the node's
    // number at kNode. The count must equal the number of types listed, so a new shared column
    // needs its type added here as well.
    rows_->store = gtk_tree_store_new(kItemColumns + 1, G_TYPE_STRING, G_TYPE_INT, GDK_TYPE_PIXBUF, G_TYPE_INT);
    gtk_tree_view_set_model(GTK_TREE_VIEW(view_), rows_->model());
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)), "changed",
                     G_CALLBACK(TreeSignals::selectionChanged), this);
}

NativeTreeView::~NativeTreeView() {
    if (!rows_) return;
    DefaultFpuControl fpu;
    // The selection is reached through the view, so this relies on the view still being there.
    // Without it, a selection change during the view's own destruction would call into a destroyed
    // tree.
    g_signal_handlers_disconnect_matched(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)), G_SIGNAL_MATCH_DATA, 0,
                                         0, nullptr, nullptr, this);
    g_object_unref(rows_->store);
}

// Inserts a row below `parent`, at the top level for parent 0 or a parent that is not in the map.
// An index of -1 appends.
void NativeTreeView::add(int node, int parent, int index, const std::string& text, int icon) {
    if (!rows_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeIter iter;
    // Text and number go in together with the row, so no handler sees the row without its number.
    gtk_tree_store_insert_with_values(rows_->store, &iter, parent ? rows_->find(parent) : nullptr, index, kItemText,
                                      toUtf8(text).c_str(), kNode, node, -1);
    setRowIcon(rows_->model(), &iter, icon, icons_.get());
    // A copy of the iterator is enough, since a tree store's iterators stay valid as long as their
    // row exists.
    rows_->byNode[node] = iter;
}

void NativeTreeView::modify(int node, const std::string& text, int icon) {
    if (!rows_) return;
    DefaultFpuControl fpu;
    GtkTreeIter* iter = rows_->find(node);
    if (!iter) return;
    gtk_tree_store_set(rows_->store, iter, kItemText, toUtf8(text).c_str(), -1);
    // A negative icon leaves the row's present one.
    if (icon >= 0) setRowIcon(rows_->model(), iter, icon, icons_.get());
}

void NativeTreeView::setIcons(std::shared_ptr<const NativeIconStrip> strip) {
    // Kept even without rows; add and modify draw from this strip afterwards.
    icons_ = std::move(strip);
    if (!rows_) return;
    DefaultFpuControl fpu;
    showRowIcons(rows_->model(), icons_.get());
}

// Removes a node with all that is below it; node 0 stands for the whole tree. Losing the selected
// row changes the selection, hence the QuietChange.
void NativeTreeView::remove(int node) {
    if (!rows_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    if (node == 0) {
        rows_->byNode.clear();
        gtk_tree_store_clear(rows_->store);
        return;
    }
    GtkTreeIter* found = rows_->find(node);
    if (!found) return;
    // `found` points into the map entry that forget erases, so the iterator is copied first. The
    // map is cleaned before the store, because forget reads the rows.
    GtkTreeIter iter = *found;
    rows_->forget(&iter);
    gtk_tree_store_remove(rows_->store, &iter);
}

// Selects a node without calling onSelected; a node that is not in the map clears the selection.
void NativeTreeView::select(int node) {
    if (!rows_) return;
    DefaultFpuControl fpu;
    QuietChange quiet(quiet_);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view_));
    GtkTreeIter* iter = rows_->find(node);
    if (!iter) {
        gtk_tree_selection_unselect_all(selection);
        return;
    }
    // The selected node is shown: its ancestors open.
    GtkTreePath* path = gtk_tree_model_get_path(rows_->model(), iter);
    // For a node at path 2:0:1 this becomes 2:0, and rows 2 and 2:0 are opened. A top-level node
    // ends at depth 0 and has nothing to open. Opening comes before selecting, as GTK does not
    // select a row inside a closed one.
    GtkTreePath* parentPath = gtk_tree_path_copy(path);
    if (gtk_tree_path_up(parentPath) && gtk_tree_path_get_depth(parentPath) > 0)
        gtk_tree_view_expand_to_path(GTK_TREE_VIEW(view_), parentPath);
    gtk_tree_path_free(parentPath);
    gtk_tree_selection_select_iter(selection, iter);
    // Without alignment GTK scrolls only as far as needed to bring the row into view.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view_), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

void NativeTreeView::expand(int node, bool open) {
    if (!rows_) return;
    DefaultFpuControl fpu;
    GtkTreeIter* iter = rows_->find(node);
    if (!iter) return;
    GtkTreePath* path = gtk_tree_model_get_path(rows_->model(), iter);
    // FALSE opens this one level and leaves the rows below as they are.
    if (open) gtk_tree_view_expand_row(GTK_TREE_VIEW(view_), path, FALSE);
    else gtk_tree_view_collapse_row(GTK_TREE_VIEW(view_), path);
    gtk_tree_path_free(path);
}

}  // namespace host::gui
