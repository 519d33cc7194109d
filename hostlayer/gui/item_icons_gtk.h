#pragma once
// Icons beside the text of item rows (combo boxes, list boxes, tree views):
// each row keeps its icon's index in the strip and the picture cut from the
// strip the gadget shows now.
#include <gtk/gtk.h>

#include "hostlayer/gui/native_icon_strip.h"

namespace host::gui {

// The columns that every item model starts with.
enum ItemColumn { kItemText, kItemIcon, kItemPicture, kItemColumns };

// An icon cell, then a text cell that takes the rest of the row.
void packIconAndText(GtkCellLayout* layout);

// Sets a row's icon index (-1: none) and its picture from `strip`.
void setRowIcon(GtkTreeModel* model, GtkTreeIter* row, int icon, const NativeIconStrip* strip);

// Each row's picture anew from its icon index, after the strip changed.
void showRowIcons(GtkTreeModel* model, const NativeIconStrip* strip);

}  // namespace host::gui
