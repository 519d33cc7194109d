/*
 * Puts windows, labels, buttons and text fields on the screen as GTK widgets. A control gets a
 * widget when its parent has a placer, a window when GTK could be started; otherwise widget_ stays
 * null and the methods return early. Input runs the other way: GTK signals reach handlers that get
 * the gadget as user data, turn the event into plain values and call the gadget's std::function.
 * Window geometry makes a loop: place records the frame and asks GTK for it, and configure later
 * tells the confirmation of that request from changes made elsewhere.
 */
#include <gtk/gtk.h>

#include <cstdio>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/base/windows1252.h"
#include "hostlayer/gui/app_activation_gtk.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/input_gtk.h"
#include "hostlayer/gui/native_gadgets.h"
#include "hostlayer/gui/native_parent_gtk.h"
#include "hostlayer/gui/placer_gtk.h"

namespace host::gui {

namespace {

// Fixed heights in pixels, so that clientArea can be worked out for a style before any widget
// exists.
constexpr int kMenuBarHeight = 20;
constexpr int kStatusBarHeight = 20;

// Takes a maker function instead of a widget, because GTK widgets can be constructed only after
// GTK has been initialised.
GtkWidget* windowIfDisplay(GtkWidget* (*make)()) {
    return startGtkForWindow() ? make() : nullptr;
}

// Quotes and backslashes are dropped from the family, since either would end or escape the quoted
// CSS string. A bold font of 16 pixels gives "font-size: 16px; font-weight: bold".
std::string cssFont(const FontSpec& font) {
    std::string family;
    for (char c : font.family)
        if (c != '"' && c != '\\') family += c;
    char css[512];
    std::snprintf(css, sizeof css,
                  "* { font-family: \"%s\"; font-size: %dpx; font-weight: %s; font-style: %s; "
                  "text-decoration-line: %s; }",
                  family.c_str(), font.pixels, font.bold ? "bold" : "normal", font.italic ? "italic" : "normal",
                  font.underline ? "underline" : "none");
    return css;
}

}  // namespace

// ---- NativeGadget ----

NativeGadget::NativeGadget(GtkWidget* widget, NativeParent* parent) : widget_(widget), parent_(parent) {
    if (!widget_) return;
    // Declared ahead of the GTK calls so that its scope covers them up to the end of the method;
    // the other methods follow the same order.
    DefaultFpuControl fpu;
    // A new control has a floating reference, which this turns into the gadget's own; for a window
    // it adds one. widget_ therefore stays a live object until the destructor, even if GTK
    // destroys the widget earlier along with its parent.
    g_object_ref_sink(widget_);
    if (parent_) placerAdd(parent_->placer, widget_);
}

NativeGadget::~NativeGadget() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    // Destroying a widget emits signals, and the derived part of the gadget is already gone here,
    // so the handlers go first. This finds handlers on widget_ whose user data is `this`; a class
    // that connects to another widget has to disconnect from it itself.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
}

void NativeGadget::place(int x, int y, int width, int height) {
    // A window has no parent and so overrides this.
    if (!widget_ || !parent_) return;
    DefaultFpuControl fpu;
    // A negative size becomes 0: a width of -5 is placed as 0.
    placerMove(parent_->placer, widget_, GdkRectangle{x, y, width < 0 ? 0 : width, height < 0 ? 0 : height});
}

void NativeGadget::setVisible(bool visible) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_set_visible(widget_, visible);
}

void NativeGadget::setEnabled(bool enabled) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_set_sensitive(widget_, enabled);
}

void NativeGadget::focus() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_widget_grab_focus(widget_);
}

void NativeGadget::setFont(const FontSpec& font) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    // One provider per gadget, replaced by the next font.
    GtkStyleContext* context = gtk_widget_get_style_context(widget_);
    // Taken off the context before the new provider is stored under the same key, because storing
    // releases the reference that the widget held on the old one.
    if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(widget_), "korvo-font")))
        gtk_style_context_remove_provider(context, old);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, cssFont(font).c_str(), -1, nullptr);
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Hands the reference from gtk_css_provider_new to the widget, which drops it when the key is
    // set again or the widget is finalised.
    g_object_set_data_full(G_OBJECT(widget_), "korvo-font", provider, g_object_unref);
    // Children (a button's label) take the font from their own nodes.
    if (GTK_IS_BIN(widget_)) {
        if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_)))
            gtk_style_context_add_provider(gtk_widget_get_style_context(child), GTK_STYLE_PROVIDER(provider),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
}

// ---- NativeWindow ----

struct WindowSignals {
    // Sorts size and position reports into answers to place and changes from outside. Say place
    // asked for 300 by 200 while a report of 250 by 150 was still queued: the 250 by 150 is
    // dropped, the 300 by 200 clears askedWidth_, and a later 320 by 200 is laid out and goes to
    // onResized.
    static gboolean configure(GtkWidget*, GdkEventConfigure* event, NativeWindow* w) {
        const bool moved = event->x != w->x_ || event->y != w->y_;
        if (w->askedWidth_ >= 0) {
            // Sizes before the asked one arrive late; the asked one confirms it.
            if (event->width == w->askedWidth_ && event->height == w->askedHeight_) w->askedWidth_ = -1;
            // While a size is awaited, a new position is recorded without a call to onMoved, so a
            // later report of the same position does not count as a move.
            if (moved) w->x_ = event->x, w->y_ = event->y;
            return FALSE;
        }
        const bool resized = event->width != w->width_ || event->height != w->height_;
        // Fields and layout are brought up to date before the callbacks, since `w` may be gone
        // once one of them has run.
        w->x_ = event->x, w->y_ = event->y;
        if (resized) {
            w->width_ = event->width, w->height_ = event->height;
            w->layoutFrame();
        }
        // The program may free the window inside a callback: both are copied first.
        auto onMoved = w->onMoved;
        auto onResized = w->onResized;
        const int x = event->x, y = event->y, width = event->width, height = event->height;
        if (moved && onMoved) onMoved(x, y);
        if (resized && onResized) onResized(width, height);
        return FALSE;
    }
    static gboolean deleteEvent(GtkWidget*, GdkEvent*, NativeWindow* w) {
        // The local copy keeps the callback's captured data alive while it runs, even when it
        // frees the window and the member with it.
        if (auto onClose = w->onClose) onClose();
        // FALSE would let GTK go on to destroy the window by itself.
        return TRUE;  // the program decides
    }
    static gboolean state(GtkWidget*, GdkEventWindowState* event, NativeWindow* w) {
        const GdkWindowState changed = event->changed_mask;
        // Other state bits, such as focused or sticky, change through the same event and are
        // skipped. Both flags come from the new state, not from the change, so a maximised window
        // that is iconified can report both as true.
        if (!(changed & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED))) return FALSE;
        const bool minimised = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
        const bool maximised = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
        if (auto onState = w->onState) onState(minimised, maximised);
        return FALSE;
    }
    static gboolean focusIn(GtkWidget*, GdkEventFocus*, NativeWindow* w) {
        if (auto onActivated = w->onActivated) onActivated();
        return FALSE;
    }
    // Serves key presses and releases alike. It runs ahead of GtkWindow's own handler, which
    // passes keys to mnemonics and to the focused control, so returning TRUE withholds the key
    // from both.
    static gboolean key(GtkWidget* widget, GdkEventKey* event, NativeWindow* w) {
        const KeyInput key = keyInputOf(event);
        // A control with the focus takes its keys, unless they are hot keys.
        if (gtk_window_get_focus(GTK_WINDOW(widget))) {
            auto onControlKey = w->onControlKey;
            return onControlKey && onControlKey(key) ? TRUE : FALSE;
        }
        // Keys with Alt go on to the menu bar's mnemonics as well.
        const bool toMenuBar = w->menuBar_ && (event->state & GDK_MOD1_MASK);
        auto onKey = w->onKey;
        return onKey && onKey(key) && !toMenuBar ? TRUE : FALSE;
    }
    // Pointer events at their place in the client area.
    static gboolean pointer(GtkWidget*, GdkEvent* event, NativeWindow* w) {
        PointerInput p;
        if (!pointerInputOf(event, &p)) return FALSE;
        int cx, cy, cw, ch;
        // Uses the same clientArea as layoutFrame, so input and layout agree on the origin. With a
        // menu bar a y of 50 becomes 30, and a y of 5, above the client area, becomes -15.
        NativeWindow::clientArea(w->style_, w->width_, w->height_, &cx, &cy, &cw, &ch);
        p.x -= cx, p.y -= cy;
        if (auto onPointer = w->onPointer) onPointer(p);
        return FALSE;
    }
};

// The one place that divides up a frame. With both bars, 400 by 300 gives a client area at 0, 20
// of 400 by 260; a height of 30 would leave -10 and is held at 0.
void NativeWindow::clientArea(const WindowStyle& style, int width, int height, int* x, int* y, int* w, int* h) {
    const int top = style.menuBar ? kMenuBarHeight : 0;
    const int bottom = style.statusBar ? kStatusBarHeight : 0;
    *x = 0;
    *y = top;
    *w = width < 0 ? 0 : width;
    *h = height - top - bottom < 0 ? 0 : height - top - bottom;
}

std::unique_ptr<NativeWindow> NativeWindow::create(const WindowStyle& style) {
    GtkWidget* window = windowIfDisplay([] { return gtk_window_new(GTK_WINDOW_TOPLEVEL); });
    return std::unique_ptr<NativeWindow>(new NativeWindow(window, style));
}

NativeWindow::NativeWindow(GtkWidget* window, const WindowStyle& style)
    : NativeGadget(window, nullptr), style_(style) {
    if (!widget_) {
        // client() stays non-null without a display; controls created in this area see its null
        // placer and get no widget either.
        client_ = std::make_unique<NativeParent>(nullptr);
        return;
    }
    DefaultFpuControl fpu;
    GtkWindow* w = GTK_WINDOW(widget_);
    gtk_window_set_decorated(w, style.titled);
    gtk_window_set_resizable(w, style.resizable);
    if (style.toolWindow) gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
    // Static gravity makes gtk_window_move place the window's own corner, leaving out the window
    // manager's decorations. That is the point configure compares with x_ and y_.
    gtk_window_set_gravity(w, GDK_GRAVITY_STATIC);
    root_ = newPlacer();
    gtk_container_add(GTK_CONTAINER(widget_), root_);
    gtk_widget_show(root_);
    GtkWidget* clientPlacer = newPlacer();
    placerAdd(root_, clientPlacer);
    gtk_widget_show(clientPlacer);
    client_ = std::make_unique<NativeParent>(clientPlacer);
    if (style.menuBar) addMenuBar();
    if (style.statusBar) {
        statusBar_ = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(statusBar_), 0.0f);
        placerAdd(root_, statusBar_);
        gtk_widget_show(statusBar_);
    }
    // GDK delivers only the kinds of events a window has asked for; without the motion mask, for
    // one, moves over the bare client area would not reach WindowSignals::pointer.
    gtk_widget_add_events(widget_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK);
    // By now root_ and client_ are set, which the configure handler reaches through layoutFrame.
    connectSignals();
}

// Passes `this` as user data each time, which is what the base destructor searches for. A handler
// added on widget_ with other data would outlive the gadget's part of the bargain and not be
// removed there.
void NativeWindow::connectSignals() {
    g_signal_connect(widget_, "configure-event", G_CALLBACK(WindowSignals::configure), this);
    g_signal_connect(widget_, "delete-event", G_CALLBACK(WindowSignals::deleteEvent), this);
    g_signal_connect(widget_, "focus-in-event", G_CALLBACK(WindowSignals::focusIn), this);
    g_signal_connect(widget_, "window-state-event", G_CALLBACK(WindowSignals::state), this);
    g_signal_connect(widget_, "key-press-event", G_CALLBACK(WindowSignals::key), this);
    g_signal_connect(widget_, "key-release-event", G_CALLBACK(WindowSignals::key), this);
    g_signal_connect(widget_, "button-press-event", G_CALLBACK(WindowSignals::pointer), this);
    g_signal_connect(widget_, "button-release-event", G_CALLBACK(WindowSignals::pointer), this);
    g_signal_connect(widget_, "motion-notify-event", G_CALLBACK(WindowSignals::pointer), this);
    g_signal_connect(widget_, "enter-notify-event", G_CALLBACK(WindowSignals::pointer), this);
    g_signal_connect(widget_, "leave-notify-event", G_CALLBACK(WindowSignals::pointer), this);
    g_signal_connect(widget_, "scroll-event", G_CALLBACK(WindowSignals::pointer), this);
    watchApplicationFocus(widget_);
}

NativeWindow::~NativeWindow() {
    // Lets go of the client area while the GTK window still exists; the base destructor destroys
    // that window afterwards.
    client_.reset();
}

void NativeWindow::addMenuBar() {
    menuBar_ = gtk_menu_bar_new();
    placerAdd(root_, menuBar_);
    gtk_widget_show(menuBar_);
    // From here on clientArea reserves the bar's 20 pixels; the client area itself moves at the
    // next layoutFrame.
    style_.menuBar = true;
}

void NativeWindow::setOwner(NativeParent* owner) {
    if (!widget_ || !owner || !owner->placer) return;
    DefaultFpuControl fpu;
    GtkWidget* top = gtk_widget_get_toplevel(owner->placer);
    // gtk_widget_get_toplevel returns the topmost ancestor even when that is not a window, as for
    // an area not yet put into one, and the cast below needs a window.
    if (!gtk_widget_is_toplevel(top)) return;
    gtk_window_set_transient_for(GTK_WINDOW(widget_), GTK_WINDOW(top));
    // GTK may now destroy this window together with its owner; the reference taken in NativeGadget
    // keeps widget_ valid until the gadget is deleted.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(widget_), TRUE);
}

// Spreads the recorded frame over root_'s children. At 400 by 300 with both bars, the menu bar
// gets rows 0 to 19, the client area 20 to 279 and the status bar 280 to 299.
void NativeWindow::layoutFrame() {
    if (!root_) return;
    int cx, cy, cw, ch;
    clientArea(style_, width_, height_, &cx, &cy, &cw, &ch);
    placerMove(root_, client_->placer, GdkRectangle{cx, cy, cw, ch});
    if (menuBar_) placerMove(root_, menuBar_, GdkRectangle{0, 0, width_, cy});
    if (statusBar_) placerMove(root_, statusBar_, GdkRectangle{0, cy + ch, width_, height_ - cy - ch});
}

void NativeWindow::place(int x, int y, int width, int height) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    GtkWindow* w = GTK_WINDOW(widget_);
    const bool resized = width != width_ || height != height_;
    // Recorded before GTK is asked, so that the configure event answering this request finds
    // nothing changed and calls neither onMoved nor onResized.
    x_ = x, y_ = y, width_ = width, height_ = height;
    layoutFrame();
    gtk_window_move(w, x, y);
    // An asked size makes configure ignore other sizes until it is confirmed, so none is set when
    // the size stays the same and no confirmation need follow.
    if (resized) {
        // gtk_window_resize does not accept sizes below 1, so 0 is asked for as 1, and configure
        // compares with this raised value.
        askedWidth_ = width < 1 ? 1 : width;
        askedHeight_ = height < 1 ? 1 : height;
        gtk_window_set_default_size(w, askedWidth_, askedHeight_);
        gtk_window_resize(w, askedWidth_, askedHeight_);
    }
}

void NativeWindow::setText(const std::string& text) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    // GTK takes UTF-8, so Windows-1252 text is converted on the way in: the single byte 0xE9
    // becomes 0xC3 0xA9.
    gtk_window_set_title(GTK_WINDOW(widget_), toUtf8(text).c_str());
}

void NativeWindow::focus() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_window_present(GTK_WINDOW(widget_));
    // Takes the focus from any control inside, so that WindowSignals::key finds none and sends
    // keys to onKey.
    gtk_window_set_focus(GTK_WINDOW(widget_), nullptr);
}

void NativeWindow::setStatusText(const std::string& text) {
    if (!statusBar_) return;
    DefaultFpuControl fpu;
    gtk_label_set_text(GTK_LABEL(statusBar_), toUtf8(text).c_str());
}

// ---- Controls ----

std::unique_ptr<NativeLabel> NativeLabel::create(NativeParent* parent) {
    // A placer exists only where GTK is already running, so controls check for one instead of
    // starting GTK.
    GtkWidget* label = parent && parent->placer ? gtk_label_new("") : nullptr;
    if (label) {
        DefaultFpuControl fpu;
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    }
    return std::unique_ptr<NativeLabel>(new NativeLabel(label, parent));
}

void NativeLabel::setText(const std::string& text) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_label_set_text(GTK_LABEL(widget_), toUtf8(text).c_str());
}

namespace {

// GTK toggles the button before it calls connected handlers, so checked() already gives the new
// state here.
void buttonClicked(GtkButton*, NativeButton* button) {
    // A radio button unchecked by its group's other member was not clicked.
    if (button->isRadio() && !button->checked()) return;
    if (auto onClicked = button->onClicked) onClicked();
}

// gtk_entry_set_text emits "changed" too, so new text from NativeTextField::setText also arrives
// here, not just typing.
void entryChanged(GtkEditable*, NativeTextField* field) {
    if (auto onChanged = field->onChanged) onChanged();
}

// Runs before the entry handles the key, hence before the text changes, and returns FALSE so that
// the entry still gets it.
gboolean entryKey(GtkWidget*, GdkEventKey* event, NativeTextField* field) {
    const uint32_t unicode = gdk_keyval_to_unicode(event->keyval);
    // Both Enter keys give 13. Keys without a character, such as the arrows, have unicode 0 and
    // are not reported. The cast keeps codes above 127 positive where char is signed: U+00E9 gives
    // 233, not -23.
    const int character = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ? 13
                          : unicode                                                          ? static_cast<unsigned char>(windows1252OfUnicode(unicode, 0))
                                                                                             : 0;
    if (character && field->onTyped) field->onTyped(character);
    return FALSE;
}

}  // namespace

std::unique_ptr<NativeButton> NativeButton::create(NativeParent* parent, Kind kind) {
    GtkWidget* button = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        button = kind == Check   ? gtk_check_button_new_with_label("")
                 : kind == Radio ? gtk_radio_button_new_with_label(nullptr, "")
                                 : gtk_button_new_with_label("");
    }
    auto made = std::unique_ptr<NativeButton>(new NativeButton(button, parent, kind));
    // Connected once the gadget exists, since its address is the handler's user data.
    if (button) g_signal_connect(button, "clicked", G_CALLBACK(buttonClicked), made.get());
    return made;
}

void NativeButton::setText(const std::string& text) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    gtk_button_set_label(GTK_BUTTON(widget_), toUtf8(text).c_str());
}

// With a display the GTK widget holds the state; checked_ is read only without one.
bool NativeButton::checked() const {
    if (kind_ == Push) return false;
    if (!widget_) return checked_;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget_));
}

void NativeButton::setChecked(bool on) {
    checked_ = on;
    if (!widget_ || kind_ == Push) return;
    // GTK keeps one member of a radio group checked and ignores an attempt to switch that one off,
    // so unchecking takes a way of its own.
    if (!on && kind_ == Radio) return uncheckRadio();
    DefaultFpuControl fpu;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget_), on);
}

std::unique_ptr<NativeTextField> NativeTextField::create(NativeParent* parent, bool password) {
    GtkWidget* entry = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        entry = gtk_entry_new();
        gtk_entry_set_visibility(GTK_ENTRY(entry), !password);
        // An entry otherwise asks for a default width far above one character, which would get in
        // the way of narrow rectangles.
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    }
    auto made = std::unique_ptr<NativeTextField>(new NativeTextField(entry, parent));
    if (entry) {
        g_signal_connect(entry, "changed", G_CALLBACK(entryChanged), made.get());
        g_signal_connect(entry, "key-press-event", G_CALLBACK(entryKey), made.get());
    }
    return made;
}

void NativeTextField::setText(const std::string& text) {
    text_ = text;
    if (!widget_) return;
    DefaultFpuControl fpu;
    GtkEditable* editable = GTK_EDITABLE(widget_);
    // Selection and caret are read first because gtk_entry_set_text loses both. They are put back
    // as character positions, and GTK holds them to the new length: a caret at 5 ends at 3 after
    // the text becomes "abc".
    gint start = 0, end = 0;
    gtk_editable_get_selection_bounds(editable, &start, &end);
    const gint caret = gtk_editable_get_position(editable);
    gtk_entry_set_text(GTK_ENTRY(widget_), toUtf8(text).c_str());
    if (start != end) gtk_editable_select_region(editable, start, end);
    else gtk_editable_set_position(editable, caret);
}

std::string NativeTextField::text() const {
    if (!widget_) return text_;
    return fromUtf8(gtk_entry_get_text(GTK_ENTRY(widget_)));
}

void desktopSize(int* width, int* height) {
    *width = *height = 0;
    if (!startGtk()) return;
    DefaultFpuControl fpu;
    GdkWindow* root = gdk_get_default_root_window();
    *width = gdk_window_get_width(root);
    *height = gdk_window_get_height(root);
}

}  // namespace host::gui
