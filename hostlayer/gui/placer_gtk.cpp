/*
 * Implements a GObject container class that keeps a list of children, each with a rectangle, and
 * hands them those rectangles whenever GTK allocates the container's size. A newly added child has
 * an empty rectangle. Moving it only stores the new rectangle and queues a resize; the
 * size-allocate handler later applies it to the widget. The instance init creates the list and
 * finalize deletes it, so the handlers in between share it.
 */
#include "hostlayer/gui/placer_gtk.h"

#include <vector>

namespace {

struct PlacedChild {
    GtkWidget* widget;
    GdkRectangle rect;
};

struct KorvoPlacer {
    // Must stay the first member: GObject casts treat the instance as its parent type.
    GtkContainer parent;
    // A pointer, because GObject allocates the instance as raw zeroed memory and runs no C++
    // constructors or destructors on it.
    std::vector<PlacedChild>* children;
};

struct KorvoPlacerClass {
    GtkContainerClass parentClass;
};

G_DEFINE_TYPE(KorvoPlacer, korvo_placer, GTK_TYPE_CONTAINER)

KorvoPlacer* asPlacer(void* p) {
    return G_TYPE_CHECK_INSTANCE_CAST(p, korvo_placer_get_type(), KorvoPlacer);
}

void placerAddChild(GtkContainer* container, GtkWidget* child) {
    asPlacer(container)->children->push_back({child, {0, 0, 0, 0}});
    // Takes over the child's floating reference; gtk_widget_unparent gives it back on removal.
    gtk_widget_set_parent(child, GTK_WIDGET(container));
}

void placerRemoveChild(GtkContainer* container, GtkWidget* child) {
    auto* children = asPlacer(container)->children;
    for (auto it = children->begin(); it != children->end(); ++it) {
        if (it->widget != child) continue;
        // Read before unparenting, which may drop the last reference and free the child.
        const bool wasVisible = gtk_widget_get_visible(child);
        gtk_widget_unparent(child);
        children->erase(it);
        if (wasVisible) gtk_widget_queue_resize(GTK_WIDGET(container));
        return;
    }
}

void placerForall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
    // The callback may remove the child it is given.
    const std::vector<PlacedChild> children = *asPlacer(container)->children;
    for (const PlacedChild& c : children) callback(c.widget, data);
}

// The placer asks for nothing: its owner sizes it.
void placerPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = 0;
    *natural = 0;
}

void placerSizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
    gtk_widget_set_allocation(widget, allocation);
    for (const PlacedChild& c : *asPlacer(widget)->children) {
        if (!gtk_widget_get_visible(c.widget)) continue;
        GtkRequisition unused;
        // The answer is ignored, but GTK 3 warns when a widget is allocated a size without having
        // been measured first.
        gtk_widget_get_preferred_size(c.widget, &unused, nullptr);
        // Without a window of its own, the placer shares its parent's coordinates, so its offset
        // is added: placed at (10, 20), a child at (5, 5) lands at (15, 25).
        GtkAllocation at{allocation->x + c.rect.x, allocation->y + c.rect.y, c.rect.width, c.rect.height};
        gtk_widget_size_allocate(c.widget, &at);
    }
}

void placerFinalize(GObject* object) {
    delete asPlacer(object)->children;
    G_OBJECT_CLASS(korvo_placer_parent_class)->finalize(object);
}

void korvo_placer_init(KorvoPlacer* placer) {
    placer->children = new std::vector<PlacedChild>;
    gtk_widget_set_has_window(GTK_WIDGET(placer), FALSE);
}

void korvo_placer_class_init(KorvoPlacerClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = placerFinalize;
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->get_preferred_width = placerPreferredSize;
    widgetClass->get_preferred_height = placerPreferredSize;
    widgetClass->size_allocate = placerSizeAllocate;
    GtkContainerClass* containerClass = GTK_CONTAINER_CLASS(klass);
    containerClass->add = placerAddChild;
    containerClass->remove = placerRemoveChild;
    containerClass->forall = placerForall;
}

}  // namespace

namespace host::gui {

GtkWidget* newPlacer() {
    return GTK_WIDGET(g_object_new(korvo_placer_get_type(), nullptr));
}

void placerAdd(GtkWidget* placer, GtkWidget* child) {
    gtk_container_add(GTK_CONTAINER(placer), child);
}

void placerMove(GtkWidget* placer, GtkWidget* child, const GdkRectangle& rect) {
    for (PlacedChild& c : *asPlacer(placer)->children) {
        if (c.widget != child) continue;
        c.rect = rect;
        gtk_widget_queue_resize(placer);
        return;
    }
}

}  // namespace host::gui
