/*
 * Works a native text area in the program's units, characters of CR LF text or lines, while the
 * native side counts a line end as one line feed. Each query and edit takes a fresh CrLfText of
 * the contents; convert() clamps the program's range, and toLineFeed() or toCrLf() carries
 * positions across. Text edits and formatting run between lock() and unlock(), which silence the
 * user callbacks and put the selection back.
 */
#include <algorithm>

#include "guiruntime/event/krevent.h"
#include "guiruntime/gui/crlf_text.h"
#include "guiruntime/gui/win32_controls.h"

namespace kev = kr_event;

namespace {

uint32_t rgbOf(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(((r & 255) << 16) | ((g & 255) << 8) | (b & 255));
}

// The tab step in pixels: whole twips per dot at 96 dots per inch, as the
// area measures them.
int tabStepPixels(int32_t tabs) {
    constexpr int32_t kDotsPerInch = 96;
    // For 4 tabs: 120 * 4 = 480 twips, and 480 * 96 / 1440 = 32 pixels.
    const int32_t twips = (11520 / kDotsPerInch) * tabs;
    return twips * kDotsPerInch / 1440;
}

}  // namespace

Win32TextArea::Win32TextArea(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeTextArea::create(nativeClientOf(group), (style & 1) != 0)) {
    // Edits and selections that the program makes run under a lock.
    native_->onUserChange = [this] {
        // Action data 1 marks an edit, 0 a change of selection.
        if (!locks_) emit(kev::kGadgetAction, 1, 0, 0, 0);
    };
    native_->onUserSelect = [this] {
        if (!locks_) emit(kev::kGadgetAction, 0, 0, 0, 0);
    };
}

// Rewrites the range in place as characters and returns false if it is empty. With 6 characters,
// position 2 and length 10 become 2 and 4; a negative length also runs to the end.
bool Win32TextArea::convert(const CrLfText& text, int32_t* pos, int32_t* len, int32_t units) {
    const int32_t total = units == kLines ? text.lineCount() : text.length();
    const int32_t start = std::clamp(*pos, 0, total);
    int32_t count = *len;
    // Comparing with what remains avoids adding start and count, which could overflow for a huge
    // length.
    if (count < 0 || count > total - start) count = total - start;
    if (units == kLines) {
        *pos = text.charOfLine(start);
        *len = text.charOfLine(start + count) - *pos;
    } else {
        *pos = start;
        *len = count;
    }
    return *len != 0;
}

void Win32TextArea::setTabs(int32_t tabs) {
    lock();
    native_->setTabStep(tabStepPixels(tabs));
    unlock();
}

void Win32TextArea::setTextColor(int32_t r, int32_t g, int32_t b) {
    lock();
    native_->setTextColor(rgbOf(r, g, b));
    unlock();
}

void Win32TextArea::setBackColor(int32_t r, int32_t g, int32_t b) {
    native_->setBackColor(rgbOf(r, g, b));
}

int32_t Win32TextArea::length(int32_t units) {
    const CrLfText text(native_->text());
    return units == kLines ? text.lineCount() : text.length();
}

int32_t Win32TextArea::selectionLength(int32_t units) {
    const CrLfText text(native_->text());
    int32_t start, end;
    native_->selection(&start, &end);
    // The native positions leave out the carriage returns: in "a", line end, "b", an end of 3
    // becomes 4.
    start = text.toCrLf(start), end = text.toCrLf(end);
    // A bare caret counts as one line here but as 0 characters below.
    if (units == kLines) return text.lineOfChar(end) - text.lineOfChar(start) + 1;
    return end - start;
}

int32_t Win32TextArea::cursor(int32_t units) {
    const CrLfText text(native_->text());
    int32_t start, end;
    native_->selection(&start, &end);
    start = text.toCrLf(start);
    return units == kLines ? text.lineOfChar(start) : start;
}

int32_t Win32TextArea::lineOfChar(int32_t character) {
    return CrLfText(native_->text()).lineOfChar(character);
}

int32_t Win32TextArea::charOfLine(int32_t line) {
    return CrLfText(native_->text()).charOfLine(line);
}

void Win32TextArea::addText(KRString* t) {
    lock();
    const int32_t end = static_cast<int32_t>(native_->text().size());
    native_->replace(end, end, host::gui::withLineFeeds(t->str()));
    unlock();
    // Must come after unlock(), which restores the old selection and would undo this move to the
    // end. The size is read again because the text has grown.
    const int32_t newEnd = static_cast<int32_t>(native_->text().size());
    native_->setSelection(newEnd, newEnd);
}

void Win32TextArea::setText(KRString* t, int32_t pos, int32_t len, int32_t units) {
    const CrLfText text(native_->text());
    if (!convert(text, &pos, &len, units)) return;  // an empty range replaces nothing
    lock();
    // Both ends are worked out from the text as it was before the replacement.
    native_->replace(text.toLineFeed(pos), text.toLineFeed(pos + len), host::gui::withLineFeeds(t->str()));
    unlock();
}

void Win32TextArea::format(int32_t r, int32_t g, int32_t b, int32_t flags, int32_t pos, int32_t len,
                           int32_t units) {
    const CrLfText text(native_->text());
    if (!convert(text, &pos, &len, units)) return;
    lock();
    native_->format(text.toLineFeed(pos), text.toLineFeed(pos + len), rgbOf(r, g, b), (flags & 1) != 0,
                    (flags & 2) != 0);
    unlock();
}

KRString* Win32TextArea::getText(int32_t pos, int32_t len, int32_t units) {
    const CrLfText text(native_->text());
    if (!convert(text, &pos, &len, units)) return KRString::empty();
    return KRString::make(text.slice(pos, len));
}

void Win32TextArea::lock() {
    // Locks nest: only the outermost saves the selection, so an inner one cannot overwrite it with
    // a passing state.
    if (locks_++ == 0) native_->selection(&savedStart_, &savedEnd_);
}

void Win32TextArea::unlock() {
    // An unlock without a lock is ignored, and an inner unlock leaves the selection to the
    // outermost.
    if (locks_ == 0 || --locks_ > 0) return;
    native_->setSelection(savedStart_, savedEnd_);
}
