/*
 * Builds the two group gadgets: a painted panel and a tab strip. The panel is an event box whose
 * draw handler paints background, edge, children and bars itself, from state that the setters
 * store before asking for a redraw. The tab strip puts a GTK notebook with empty pages beneath one
 * client placer, so children belong to the whole group and not to a tab. Its tabs_ vector mirrors
 * the notebook's pages index by index, and quiet_ silences the selection callback while methods
 * change them. Without a display the stored state is all there is.
 */
#include <gtk/gtk.h>

#include <algorithm>
#include <map>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/input_gtk.h"
#include "hostlayer/gui/native_groups.h"
#include "hostlayer/gui/native_parent_gtk.h"
#include "hostlayer/gui/placer_gtk.h"

namespace host::gui {

// ---- NativeArea ----

namespace {

// Fills the area with copies of the picture. Reads width * height pixels from `argb`, a size that
// setImage has checked before it stored the picture.
void paintImage(cairo_t* cr, const std::vector<uint32_t>& argb, int width, int height, int areaWidth,
                int areaHeight) {
    // Cairo sets the row length in bytes, and the rows are laid out to match: a picture 3 pixels
    // wide has rows of 12 bytes.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    std::vector<unsigned char> rows(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows.data() + static_cast<size_t>(y) * stride);
        // The alpha byte is dropped, as RGB24 has no transparency and leaves the top byte unused.
        for (int x = 0; x < width; ++x) row[x] = argb[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Tiles from the top-left corner with the picture's own period.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Keeps the picture's pixels unblended when the context is scaled, as on a high-density
    // display.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, 0, 0, areaWidth, areaHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void setRgb(cairo_t* cr, uint32_t rgb) {
    // Cairo wants each channel from 0 to 1, so 0xFF8000 becomes 1.0, about 0.502, and 0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

void fillRect(cairo_t* cr, uint32_t rgb, int x, int y, int width, int height) {
    setRgb(cr, rgb);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

// Light on the top and left, dark on the bottom and right; the reverse for a
// sunken edge.
void drawEdge(cairo_t* cr, int x, int y, int width, int height, bool raised) {
    const uint32_t light = 0xFFFFFF, dark = 0x808080;
    fillRect(cr, raised ? light : dark, x, y, width, 1);
    fillRect(cr, raised ? light : dark, x, y, 1, height);
    // Drawn after the top and left lines, so these two lines win the corners they share: a raised
    // edge has its top-right and bottom-left pixels dark.
    fillRect(cr, raised ? dark : light, x, y + height - 1, width, 1);
    fillRect(cr, raised ? dark : light, x + width - 1, y, 1, height);
}

// Gives CSS cursor names; a shape not listed gives null, which setPointerShape passes on as it is.
const char* cursorName(int shape) {
    switch (shape) {
        case 3: return "ew-resize";
        case 4: return "ns-resize";
        case 5: return "nesw-resize";
        default: return nullptr;
    }
}

}  // namespace

struct AreaSignals {
    // Paints from back to front. With neither picture nor colour nothing is filled, and what lies
    // behind the area shows through.
    static gboolean draw(GtkWidget* widget, cairo_t* cr, NativeArea* area) {
        const int width = gtk_widget_get_allocated_width(widget);
        const int height = gtk_widget_get_allocated_height(widget);
        if (!area->image_.empty()) {
            paintImage(cr, area->image_, area->imageWidth_, area->imageHeight_, width, height);
        } else if (area->hasColor_) {
            fillRect(cr, area->color_, 0, 0, width, height);
        }
        if (area->sunkenEdge_) drawEdge(cr, 0, 0, width, height, false);
        // The children have to be drawn by hand, because returning TRUE stops the event box's own
        // drawing, which would otherwise do it. Done here, they come out above the background and
        // below the bars.
        gtk_container_propagate_draw(GTK_CONTAINER(widget), area->client_->placer, cr);
        for (const Bar& bar : area->bars_) drawEdge(cr, bar.x, bar.y, bar.width, bar.height, true);
        return TRUE;
    }
    // Pointer events at their place inside the edge; the area's own, not its window's.
    static gboolean pointer(GtkWidget*, GdkEvent* event, NativeArea* area) {
        PointerInput p;
        if (!pointerInputOf(event, &p)) return TRUE;
        // With a sunken edge, an event at 12, 7 is passed on as 10, 5, and one on the edge itself
        // has a negative coordinate or lies past the client area.
        const int edge = NativeArea::edgeWidth(area->sunkenEdge_);
        p.x -= edge, p.y -= edge;
        if (auto onPointer = area->onPointer) onPointer(p);
        // TRUE ends the event here; otherwise GTK would offer it to the parents, and the window's
        // pointer handler would report it a second time.
        return TRUE;
    }
};

std::unique_ptr<NativeArea> NativeArea::create(NativeParent* parent, bool sunkenEdge) {
    GtkWidget* box = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        // An event box has a GDK window of its own, which receives the pointer events and carries
        // the cursor set by setPointerShape.
        box = gtk_event_box_new();
    }
    return std::unique_ptr<NativeArea>(new NativeArea(box, parent, sunkenEdge));
}

NativeArea::NativeArea(GtkWidget* box, NativeParent* parent, bool sunkenEdge)
    : NativeGadget(box, parent), sunkenEdge_(sunkenEdge) {
    if (!widget_) {
        client_ = std::make_unique<NativeParent>(nullptr);
        return;
    }
    DefaultFpuControl fpu;
    GtkWidget* placer = newPlacer();
    // The border keeps the children off the edge: a sunken area 100 pixels wide leaves its placer
    // 96.
    gtk_container_set_border_width(GTK_CONTAINER(widget_), edgeWidth(sunkenEdge));
    gtk_container_add(GTK_CONTAINER(widget_), placer);
    gtk_widget_show(placer);
    client_ = std::make_unique<NativeParent>(placer);
    gtk_widget_add_events(widget_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_SCROLL_MASK);
    g_signal_connect(widget_, "draw", G_CALLBACK(AreaSignals::draw), this);
    g_signal_connect(widget_, "button-press-event", G_CALLBACK(AreaSignals::pointer), this);
    g_signal_connect(widget_, "button-release-event", G_CALLBACK(AreaSignals::pointer), this);
    g_signal_connect(widget_, "motion-notify-event", G_CALLBACK(AreaSignals::pointer), this);
    g_signal_connect(widget_, "scroll-event", G_CALLBACK(AreaSignals::pointer), this);
}

NativeArea::~NativeArea() {
    client_.reset();
}

void NativeArea::setColor(int red, int green, int blue) {
    // draw prefers a picture to a colour, so a stored picture would hide the new colour.
    image_.clear();
    hasColor_ = true;
    // Keeps the low byte of each channel, so 300 counts as 44; 255, 128, 0 is stored as 0xFF8000.
    color_ = static_cast<uint32_t>((red & 255) << 16 | (green & 255) << 8 | (blue & 255));
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_queue_draw(widget_);
}

void NativeArea::setImage(const std::vector<uint32_t>& argb, int width, int height) {
    hasColor_ = false;
    // Too few pixels, such as 3 for a 2 by 2 picture, or an empty size count as no picture. As the
    // colour was dropped above, the area then goes back to the background behind it.
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height) {
        image_.clear();
    } else {
        image_ = argb;
        imageWidth_ = width, imageHeight_ = height;
    }
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_queue_draw(widget_);
}

void NativeArea::setBars(const std::vector<Bar>& bars) {
    bars_ = bars;
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_queue_draw(widget_);
}

void NativeArea::setPointerShape(int shape) {
    if (shape == pointerShape_ || !widget_) return;
    DefaultFpuControl fpu;
    GdkWindow* window = gtk_widget_get_window(widget_);
    // A widget has no GDK window until it is realised. The shape is not recorded in that case, so
    // a later call with the same shape is not skipped by the comparison above.
    if (!window) return;
    pointerShape_ = shape;
    setCursorNamed(window, cursorName(shape));
}

// ---- NativeTabber ----

namespace {

constexpr int kTabStripWithoutDisplay = 24;

// A tab's label: the icon, when there is one, before the text.
GtkWidget* newTabLabel(const std::string& text, GtkWidget* icon) {
    // Used for the real tabs and for the probe in tabStripHeight, so that the measured height fits
    // the labels shown. The row takes ownership of `icon`.
    GtkWidget* label = gtk_label_new(toUtf8(text).c_str());
    if (!icon) return label;
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
    gtk_widget_show_all(row);
    return row;
}

// The height of the tab row with its frame, from a notebook of one tab in a
// window of its own (outside a window the theme gives it no size), whose
// label holds an icon of `iconSize` when that is not 0.
int tabStripHeight(int iconSize) {
    // Each icon size is measured once, since building a probe for every layout would be costly;
    // later calls read the map.
    static std::map<int, int> heights;
    if (auto known = heights.find(iconSize); known != heights.end()) return known->second;
    // Not stored, so a call made once GTK runs still measures. Icon sizes 0 and 16 give 24 here,
    // and 32 gives 40.
    if (!startGtk()) return std::max(kTabStripWithoutDisplay, iconSize + 8);
    DefaultFpuControl fpu;
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* probe = gtk_notebook_new();
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_show(page);
    GtkWidget* icon = nullptr;
    if (iconSize > 0) {
        // An empty box of the icon's size is enough, as only its height matters.
        icon = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_widget_set_size_request(icon, iconSize, iconSize);
    }
    gtk_notebook_append_page(GTK_NOTEBOOK(probe), page, newTabLabel("Tab", icon));
    gtk_container_add(GTK_CONTAINER(window), probe);
    gtk_widget_show(probe);
    gint minimum = 0, natural = 0;
    // The page is empty, so the notebook's natural height is that of the tab row and the frame
    // alone.
    gtk_widget_get_preferred_height(probe, &minimum, &natural);
    // Takes the probe, its page and its label along.
    gtk_widget_destroy(window);
    return heights[iconSize] = natural > 0 ? natural : kTabStripWithoutDisplay;
}

constexpr int kFrame = 2;

}  // namespace

struct TabberSignals {
    // GTK emits this for changes made by the program as well, which quiet_ filters out. The
    // notebook still has the old page current at this point, so the new tab is known from `index`,
    // not from selected().
    static void switchPage(GtkNotebook*, GtkWidget*, guint index, NativeTabber* tabber) {
        if (tabber->quiet_) return;
        if (auto onSelected = tabber->onSelected) onSelected(static_cast<int>(index));
    }
};

// With a strip 24 high, a group of 200 by 100 has its client area at 2, 24, sized 196 by 74. With
// a display, the first call for an icon size builds the probe.
void NativeTabber::clientArea(int width, int height, int iconSize, int* x, int* y, int* w, int* h) {
    const int top = tabStripHeight(iconSize);
    *x = kFrame;
    *y = top;
    *w = width - 2 * kFrame < 0 ? 0 : width - 2 * kFrame;
    *h = height - top - kFrame < 0 ? 0 : height - top - kFrame;
}

std::unique_ptr<NativeTabber> NativeTabber::create(NativeParent* parent) {
    GtkWidget* box = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        box = newPlacer();
    }
    return std::unique_ptr<NativeTabber>(new NativeTabber(box, parent));
}

NativeTabber::NativeTabber(GtkWidget* box, NativeParent* parent) : NativeGadget(box, parent) {
    if (!widget_) {
        client_ = std::make_unique<NativeParent>(nullptr);
        return;
    }
    DefaultFpuControl fpu;
    // The client area comes after the tabs, so it draws over their page.
    notebook_ = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook_), TRUE);
    // A click on a tab leaves the keyboard focus where it was.
    gtk_widget_set_can_focus(notebook_, FALSE);
    placerAdd(widget_, notebook_);
    gtk_widget_show(notebook_);
    GtkWidget* placer = newPlacer();
    placerAdd(widget_, placer);
    gtk_widget_show(placer);
    client_ = std::make_unique<NativeParent>(placer);
    g_signal_connect(notebook_, "switch-page", G_CALLBACK(TabberSignals::switchPage), this);
}

NativeTabber::~NativeTabber() {
    if (notebook_) {
        DefaultFpuControl fpu;
        // The base destructor disconnects only from widget_, the box. The notebook's pages go away
        // while that is destroyed, and switch-page would then reach a tabber that no longer
        // exists.
        g_signal_handlers_disconnect_matched(notebook_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    }
    client_.reset();
}

void NativeTabber::place(int x, int y, int width, int height) {
    NativeGadget::place(x, y, width, height);
    if (!widget_) return;
    DefaultFpuControl fpu;
    int cx, cy, cw, ch;
    // The strip's height depends on the icon size, so after setIcons the client area follows at
    // the next place.
    clientArea(width, height, iconSize(), &cx, &cy, &cw, &ch);
    placerMove(widget_, notebook_, GdkRectangle{0, 0, width < 0 ? 0 : width, height < 0 ? 0 : height});
    placerMove(widget_, client_->placer, GdkRectangle{cx, cy, cw, ch});
}

void NativeTabber::showTab(int index) {
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), index);
    // Ends here for an index past the last page, before tabs_ is read.
    if (!page) return;
    const Tab& tab = tabs_[static_cast<size_t>(index)];
    GdkPixbuf* picture = icons_ && tab.icon >= 0 ? icons_->icon(tab.icon) : nullptr;
    GtkWidget* icon = picture ? gtk_image_new_from_pixbuf(picture) : nullptr;
    // The image holds its own reference to the picture, so the one that came from icon() is
    // released.
    if (picture) g_object_unref(picture);
    gtk_notebook_set_tab_label(GTK_NOTEBOOK(notebook_), page, newTabLabel(tab.text, icon));
}

void NativeTabber::clear() {
    tabs_.clear();
    selected_ = -1;
    if (!notebook_) return;
    DefaultFpuControl fpu;
    // Removing the current page makes the notebook switch to another, which is no choice of the
    // user's.
    quiet_ = true;
    while (gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook_)) > 0) gtk_notebook_remove_page(GTK_NOTEBOOK(notebook_), -1);
    quiet_ = false;
}

void NativeTabber::insert(int index, const std::string& text, int icon) {
    // `index` has to lie between 0 and the number of tabs.
    tabs_.insert(tabs_.begin() + index, Tab{text, icon});
    // The first tab becomes selected, and later ones leave the selection on the same tab: with tab
    // 1 selected, inserting at 0 or 1 moves it to 2, inserting at 2 leaves it.
    if (selected_ < 0) selected_ = 0;
    else if (index <= selected_) ++selected_;
    if (!notebook_) return;
    DefaultFpuControl fpu;
    quiet_ = true;
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Shown before it goes in, because a notebook does not switch to hidden pages.
    gtk_widget_show(page);
    gtk_notebook_insert_page(GTK_NOTEBOOK(notebook_), page, nullptr, index);
    // Needs both the entry in tabs_ and the page in place; it supplies the label that was passed
    // as null.
    showTab(index);
    quiet_ = false;
}

void NativeTabber::modify(int index, const std::string& text, int icon) {
    // `index` has to name an existing tab. A new label switches no page, so quiet_ is not needed.
    Tab& tab = tabs_[static_cast<size_t>(index)];
    tab.text = text;
    if (icon >= 0) tab.icon = icon;
    if (!notebook_) return;
    DefaultFpuControl fpu;
    showTab(index);
}

void NativeTabber::setIcons(std::shared_ptr<const NativeIconStrip> strip) {
    // Tabs keep their icon numbers even with a null strip, so a strip set later shows them again.
    icons_ = std::move(strip);
    if (!notebook_) return;
    DefaultFpuControl fpu;
    for (size_t i = 0; i < tabs_.size(); ++i) showTab(static_cast<int>(i));
}

void NativeTabber::remove(int index) {
    tabs_.erase(tabs_.begin() + index);
    // With tab 2 of three selected, removing 0 or 2 makes it 1. Removing a selected tab 1 leaves
    // 1, now the following tab, and removing the last one left gives -1.
    if (index < selected_ || selected_ >= static_cast<int>(tabs_.size())) --selected_;
    if (!notebook_) return;
    DefaultFpuControl fpu;
    quiet_ = true;
    gtk_notebook_remove_page(GTK_NOTEBOOK(notebook_), index);
    quiet_ = false;
}

void NativeTabber::select(int index) {
    selected_ = index;
    if (!notebook_) return;
    DefaultFpuControl fpu;
    // Keeps a selection made by the program from coming back through onSelected.
    quiet_ = true;
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), index);
    quiet_ = false;
}

int NativeTabber::selected() const {
    // A click by the user does not update selected_, so with a display the notebook is asked; it
    // gives -1 when it has no pages.
    if (!notebook_) return tabs_.empty() ? -1 : selected_;
    return gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook_));
}

}  // namespace host::gui
