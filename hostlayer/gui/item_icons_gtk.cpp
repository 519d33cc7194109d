/*
 * Binds item rows to an icon cell and a text cell, and derives each row's picture from its stored
 * icon index, so that showRowIcons can send the index through setRowIcon again whenever the strip
 * changes, even after a spell with none.
 */
#include "hostlayer/gui/item_icons_gtk.h"

namespace host::gui {

void packIconAndText(GtkCellLayout* layout) {
    GtkCellRenderer* picture = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(layout, picture, FALSE);
    gtk_cell_layout_add_attribute(layout, picture, "pixbuf", kItemPicture);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(layout, text, TRUE);
    gtk_cell_layout_add_attribute(layout, text, "text", kItemText);
}

void setRowIcon(GtkTreeModel* model, GtkTreeIter* row, int icon, const NativeIconStrip* strip) {
    GdkPixbuf* picture = strip && icon >= 0 ? strip->icon(icon) : nullptr;
    if (GTK_IS_LIST_STORE(model))
        gtk_list_store_set(GTK_LIST_STORE(model), row, kItemIcon, icon, kItemPicture, picture, -1);
    else
        gtk_tree_store_set(GTK_TREE_STORE(model), row, kItemIcon, icon, kItemPicture, picture, -1);
    // The store holds its own reference, so the one returned by the strip is dropped here; a null
    // picture only empties the cell.
    if (picture) g_object_unref(picture);
}

namespace {

gboolean showIcon(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer strip) {
    int icon = -1;
    gtk_tree_model_get(model, row, kItemIcon, &icon, -1);
    setRowIcon(model, row, icon, static_cast<const NativeIconStrip*>(strip));
    // FALSE lets the walk go on to the next row.
    return FALSE;
}

}  // namespace

void showRowIcons(GtkTreeModel* model, const NativeIconStrip* strip) {
    gtk_tree_model_foreach(model, showIcon, const_cast<NativeIconStrip*>(strip));
}

}  // namespace host::gui
