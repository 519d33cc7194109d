// The text area over a GTK text view. Formats are tags: one per colour, one
// bold, one italic; text without a colour tag has the area's text colour.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_controls.h"
#include "hostlayer/gui/native_parent_gtk.h"

namespace host::gui {

// The state behind a text area, in one of two modes. While `buffer` is null, `text`, `selStart`
// and `selEnd` are the whole state and positions count bytes. Otherwise the GTK buffer holds text
// and selection, positions count characters, and those three fields stay unused.
struct NativeTextArea::Buffer {
    // Without a display.
    std::string text;
    int selStart = 0, selEnd = 0;

    GtkTextBuffer* buffer = nullptr;
    GtkCssProvider* colours = nullptr;
    uint32_t textRgb = 0x000000, backRgb = 0xFFFFFF;
    bool backSet = false;
    // Actions can nest, so this is a count and not a flag; the change is reported when it returns
    // to zero.
    int userActions = 0;   // depth of the user's edit in progress
    bool userChanged = false;
    // Above zero while a QuietChange lives in one of the area's methods; `changed` and `markSet`
    // then leave the user's callbacks alone.
    int quiet = 0;
    int lastStart = 0, lastEnd = 0;  // the selection last reported

    // An offset past the end gives the end of the text. The iterator holds only until the text
    // next changes.
    GtkTextIter at(int offset) const {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(buffer, &iter, offset);
        return iter;
    }
    // The bounds come in ascending order whichever end has the caret; without a selection both are
    // the caret's position.
    void range(int* start, int* end) const {
        GtkTextIter a, b;
        gtk_text_buffer_get_selection_bounds(buffer, &a, &b);
        *start = gtk_text_iter_get_offset(&a);
        *end = gtk_text_iter_get_offset(&b);
    }
    GtkTextTag* tag(const char* name) {
        GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
        if (GtkTextTag* found = gtk_text_tag_table_lookup(table, name)) return found;
        return nullptr;
    }
    // Makes the tag for a colour on first use and finds it by name after that. For 0xFF8000 the
    // name is "colour#FF8000" and the foreground "#FF8000". colourAt reads the colour back out of
    // the name, so both must keep the same pattern.
    GtkTextTag* colourTag(uint32_t rgb) {
        char name[24];
        std::snprintf(name, sizeof name, "colour#%06X", rgb & 0xFFFFFF);
        if (GtkTextTag* found = tag(name)) return found;
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06X", rgb & 0xFFFFFF);
        return gtk_text_buffer_create_tag(buffer, name, "foreground", colour, nullptr);
    }
    // The colour of the character at `iter`: its colour tag, else the text colour.
    uint32_t colourAt(const GtkTextIter* iter) const {
        uint32_t rgb = textRgb;
        GSList* tags = gtk_text_iter_get_tags(iter);
        for (GSList* t = tags; t; t = t->next) {
            // g_object_get hands out a copy of the name, so each one is freed. "bold" and "italic"
            // do not match the pattern and leave `rgb` alone.
            gchar* name = nullptr;
            g_object_get(t->data, "name", &name, nullptr);
            unsigned value = 0;
            if (name && std::sscanf(name, "colour#%06X", &value) == 1) rgb = value;
            g_free(name);
        }
        // Only the list is ours to free; the tags belong to the buffer's tag table.
        g_slist_free(tags);
        return rgb;
    }
    // Loading replaces all that the provider held, so the rule is written whole each time. The
    // background is left to the theme until setBackColor has been called.
    void applyColours() {
        char css[200];
        if (backSet)
            std::snprintf(css, sizeof css, "textview text { color: #%06X; background-color: #%06X; }",
                          textRgb & 0xFFFFFF, backRgb & 0xFFFFFF);
        else
            std::snprintf(css, sizeof css, "textview text { color: #%06X; }", textRgb & 0xFFFFFF);
        gtk_css_provider_load_from_data(colours, css, -1, nullptr);
    }
};

// Turns CR LF and lone CR into LF: "a\r\nb\rc" becomes "a\nb\nc". A CR before an LF is dropped, as
// the LF itself is copied on the next turn; a CR at the very end becomes an LF.
std::string withLineFeeds(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
    }
    return out;
}

// Handlers of the buffer's signals. An edit by the user runs as begin, any number of changes, end,
// and is reported once at the end; selection moves outside such an edit are reported by markSet.
struct TextAreaSignals {
    static void beginUserAction(GtkTextBuffer*, NativeTextArea* area) { ++area->buffer_->userActions; }
    static void changed(GtkTextBuffer*, NativeTextArea* area) {
        if (area->buffer_->userActions && !area->buffer_->quiet) area->buffer_->userChanged = true;
    }
    static void endUserAction(GtkTextBuffer*, NativeTextArea* area) {
        NativeTextArea::Buffer& b = *area->buffer_;
        // Only the end of the outermost action reports, and only if the text changed in it.
        if (--b.userActions > 0 || !b.userChanged) return;
        b.userChanged = false;
        // Typing moves the caret too. Recording the new position here keeps markSet from reporting
        // it later as a selection of its own.
        b.range(&b.lastStart, &b.lastEnd);
        // The local copy keeps the function alive should the callback replace onUserChange or
        // destroy the area; nothing of the area is touched after the call.
        if (auto onUserChange = area->onUserChange) onUserChange();
    }
    static void markSet(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, NativeTextArea* area) {
        NativeTextArea::Buffer& b = *area->buffer_;
        if (b.quiet || b.userActions) return;
        // The signal comes for every mark of the buffer, but only these two make up the selection.
        if (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer)) return;
        int start, end;
        b.range(&start, &end);
        // One selection can set both marks and so signal twice; the second signal finds the range
        // already recorded and stops here.
        if (start == b.lastStart && end == b.lastEnd) return;
        b.lastStart = start, b.lastEnd = end;
        if (auto onUserSelect = area->onUserSelect) onUserSelect();
    }
    static void insertText(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, NativeTextArea*) {
        if (!std::memchr(text, '\r', static_cast<size_t>(length))) return;
        // This handler runs before GTK's own, which does the inserting. Stopping the signal drops
        // the original text; the insertion below emits it again with no CR left, so that round
        // passes the test above and goes through. It also moves `location` behind the new text,
        // which keeps the first caller's iterator valid.
        g_signal_stop_emission_by_name(buffer, "insert-text");
        const std::string plain = withLineFeeds(std::string_view(text, static_cast<size_t>(length)));
        gtk_text_buffer_insert(buffer, location, plain.c_str(), static_cast<gint>(plain.size()));
    }
};

std::unique_ptr<NativeTextArea> NativeTextArea::create(NativeParent* parent, bool wrap) {
    GtkWidget* frame = nullptr;
    GtkWidget* view = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        view = gtk_text_view_new();
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), wrap ? GTK_WRAP_WORD : GTK_WRAP_NONE);
        // Wrapped lines never exceed the width, so a horizontal bar is offered only without
        // wrapping.
        frame = newScrolledFrame(view, wrap ? GTK_POLICY_NEVER : GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    }
    return std::unique_ptr<NativeTextArea>(new NativeTextArea(frame, view, parent));
}

NativeTextArea::NativeTextArea(GtkWidget* frame, GtkWidget* view, NativeParent* parent)
    : NativeGadget(frame, parent), view_(view), buffer_(std::make_unique<Buffer>()) {
    if (!view_) return;
    DefaultFpuControl fpu;
    Buffer& b = *buffer_;
    b.buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
    // The view has its own reference; this one keeps the buffer valid until the destructor has
    // disconnected from it.
    g_object_ref(b.buffer);
    // Both tags exist from the start, so format and setTextColor can look them up without a null
    // check.
    gtk_text_buffer_create_tag(b.buffer, "bold", "weight", PANGO_WEIGHT_BOLD, nullptr);
    gtk_text_buffer_create_tag(b.buffer, "italic", "style", PANGO_STYLE_ITALIC, nullptr);
    // Empty until applyColours first loads it, so the theme's colours show until a colour is set.
    b.colours = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(view_), GTK_STYLE_PROVIDER(b.colours),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_signal_connect(b.buffer, "begin-user-action", G_CALLBACK(TextAreaSignals::beginUserAction), this);
    g_signal_connect(b.buffer, "changed", G_CALLBACK(TextAreaSignals::changed), this);
    g_signal_connect(b.buffer, "end-user-action", G_CALLBACK(TextAreaSignals::endUserAction), this);
    g_signal_connect(b.buffer, "mark-set", G_CALLBACK(TextAreaSignals::markSet), this);
    g_signal_connect(b.buffer, "insert-text", G_CALLBACK(TextAreaSignals::insertText), this);
}

NativeTextArea::~NativeTextArea() {
    if (!buffer_->buffer) return;
    DefaultFpuControl fpu;
    // Matching on `this` removes all five handlers at once. It has to happen first: the view may
    // keep the buffer alive for longer, and its signals would then reach a destroyed area.
    g_signal_handlers_disconnect_matched(buffer_->buffer, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(buffer_->buffer);
    g_object_unref(buffer_->colours);
}

std::string NativeTextArea::text() const {
    if (!buffer_->buffer) return buffer_->text;
    DefaultFpuControl fpu;
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer_->buffer, &start, &end);
    // TRUE includes text that a tag makes invisible. The result is a new string for the caller to
    // free.
    gchar* utf8 = gtk_text_buffer_get_text(buffer_->buffer, &start, &end, TRUE);
    std::string text = fromUtf8(utf8);
    g_free(utf8);
    return text;
}

void NativeTextArea::selection(int* start, int* end) const {
    if (!buffer_->buffer) {
        *start = buffer_->selStart, *end = buffer_->selEnd;
        return;
    }
    DefaultFpuControl fpu;
    buffer_->range(start, end);
}

void NativeTextArea::setSelection(int start, int end) {
    Buffer& b = *buffer_;
    if (!b.buffer) {
        const int length = static_cast<int>(b.text.size());
        b.selStart = std::clamp(start, 0, length), b.selEnd = std::clamp(end, 0, length);
        return;
    }
    DefaultFpuControl fpu;
    // Moving the marks emits mark-set, which must not reach onUserSelect here.
    QuietChange quiet(b.quiet);
    const GtkTextIter a = b.at(start), z = b.at(end);
    gtk_text_buffer_select_range(b.buffer, &z, &a);  // the caret at the start
    // Later signals are compared with this range, so only a move away from it counts as the
    // user's.
    b.range(&b.lastStart, &b.lastEnd);
}

void NativeTextArea::replace(int start, int end, const std::string& text) {
    Buffer& b = *buffer_;
    if (!b.buffer) {
        const int length = static_cast<int>(b.text.size());
        // `start` is clamped first because it is the lower limit for `end`. With 5 bytes of text,
        // 2 and 9 become 2 and 5; 4 and 1 become 4 and 4, which removes nothing and only inserts.
        start = std::clamp(start, 0, length), end = std::clamp(end, start, length);
        b.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
        b.selStart = b.selEnd = start + static_cast<int>(text.size());
        return;
    }
    DefaultFpuControl fpu;
    QuietChange quiet(b.quiet);
    GtkTextIter a = b.at(start), z = b.at(end);
    // Deleting leaves `a` at the place of the removed text, and inserting moves it behind the new
    // text. That is why one iterator serves for deletion, insertion and caret, in this order.
    gtk_text_buffer_delete(b.buffer, &a, &z);
    const std::string utf8 = toUtf8(text);
    gtk_text_buffer_insert(b.buffer, &a, utf8.c_str(), static_cast<gint>(utf8.size()));
    gtk_text_buffer_place_cursor(b.buffer, &a);
    b.range(&b.lastStart, &b.lastEnd);
}

// Gives the range one format and returns whether anything had to change. It returns false without
// a display, for an empty range, and when the whole range already has the format.
bool NativeTextArea::format(int start, int end, uint32_t rgb, bool bold, bool italic) {
    Buffer& b = *buffer_;
    if (!b.buffer || start >= end) return false;
    DefaultFpuControl fpu;
    GtkTextTag* boldTag = b.tag("bold");
    GtkTextTag* italicTag = b.tag("italic");
    rgb &= 0xFFFFFF;
    // Runs of one format end where a tag starts or stops.
    bool same = true;
    // Testing the first character of each run is enough. With bold on 4 to 7 in a range of 0 to
    // 10, the loop looks at 0, 4 and 7 at most, and stops at the first run that differs.
    GtkTextIter iter = b.at(start);
    while (same && gtk_text_iter_get_offset(&iter) < end) {
        same = gtk_text_iter_has_tag(&iter, boldTag) == static_cast<gboolean>(bold) &&
               gtk_text_iter_has_tag(&iter, italicTag) == static_cast<gboolean>(italic) && b.colourAt(&iter) == rgb;
        if (!gtk_text_iter_forward_to_tag_toggle(&iter, nullptr)) break;
    }
    if (same) return false;
    QuietChange quiet(b.quiet);
    const GtkTextIter a = b.at(start), z = b.at(end);
    // The old tags go first, so that no earlier colour stays beside the new one. Text in the
    // area's own colour gets no colour tag, which is how colourAt reads it.
    gtk_text_buffer_remove_all_tags(b.buffer, &a, &z);
    if (rgb != b.textRgb) gtk_text_buffer_apply_tag(b.buffer, b.colourTag(rgb), &a, &z);
    if (bold) gtk_text_buffer_apply_tag(b.buffer, boldTag, &a, &z);
    if (italic) gtk_text_buffer_apply_tag(b.buffer, italicTag, &a, &z);
    return true;
}

void NativeTextArea::setTextColor(uint32_t rgb) {
    Buffer& b = *buffer_;
    if (!b.buffer) return;
    DefaultFpuControl fpu;
    QuietChange quiet(b.quiet);
    // Every character takes the colour; bold and italic stay.
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(b.buffer, &start, &end);
    GtkTextTag* boldTag = b.tag("bold");
    GtkTextTag* italicTag = b.tag("italic");
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(b.buffer);
    // GTK calls the lambda through a plain function pointer, so it cannot capture; the list
    // reaches it as the user data.
    std::vector<GtkTextTag*> colourTags;
    gtk_text_tag_table_foreach(
        table,
        [](GtkTextTag* tag, gpointer list) {
            static_cast<std::vector<GtkTextTag*>*>(list)->push_back(tag);
        },
        &colourTags);
    // Apart from bold and italic, the tags made here are colours. They leave the text but stay in
    // the table, where colourTag finds them again.
    for (GtkTextTag* tag : colourTags)
        if (tag != boldTag && tag != italicTag) gtk_text_buffer_remove_tag(b.buffer, tag, &start, &end);
    b.textRgb = rgb & 0xFFFFFF;
    b.applyColours();
}

void NativeTextArea::setBackColor(uint32_t rgb) {
    Buffer& b = *buffer_;
    if (!b.buffer) return;
    DefaultFpuControl fpu;
    b.backRgb = rgb & 0xFFFFFF;
    // Stays set, so a later setTextColor writes the background again along with its own colour.
    b.backSet = true;
    b.applyColours();
}

void NativeTextArea::setTabStep(int pixels) {
    if (!view_) return;
    DefaultFpuControl fpu;
    constexpr int kStops = 32;
    PangoTabArray* tabs = pango_tab_array_new(kStops, TRUE);
    // Stop i lies at i times the step, in pixels: a step of 8 gives 0, 8, 16 and so on up to 248.
    // A negative step counts as 0.
    for (int i = 0; i < kStops; ++i) pango_tab_array_set_tab(tabs, i, PANGO_TAB_LEFT, i * std::max(pixels, 0));
    gtk_text_view_set_tabs(GTK_TEXT_VIEW(view_), tabs);
    // The view keeps its own copy of the stops.
    pango_tab_array_free(tabs);
}

}  // namespace host::gui
