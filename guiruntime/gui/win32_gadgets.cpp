/*
 * Connects the desktop, windows, labels, buttons and text fields to their native counterparts.
 * Calls from the program go to the native gadget and then to the base class, which keeps the
 * state. In the other direction, callbacks set in the constructors update that state and emit
 * event records. A child finds its native parent through nativeClientOf, so a group's native side
 * has to exist before its children are created.
 */
#include "guiruntime/gui/win32_gadgets.h"

#include "guiruntime/event/krevent.h"
#include "guiruntime/font/krfont.h"

namespace kev = kr_event;

namespace {

constexpr int32_t kTitled = 1, kResizable = 2, kMenu = 4, kStatus = 8, kToolWindow = 16, kClientShape = 32;

// Style bit 32 has no native counterpart and is left out here; Win32Window::setShape acts on it
// instead.
host::gui::WindowStyle windowStyleOf(int32_t style) {
    host::gui::WindowStyle s;
    s.titled = (style & kTitled) != 0;
    s.resizable = (style & kResizable) != 0;
    s.menuBar = (style & kMenu) != 0;
    s.statusBar = (style & kStatus) != 0;
    s.toolWindow = (style & kToolWindow) != 0;
    return s;
}

host::gui::NativeButton::Kind buttonKindOf(int32_t style) {
    // Only the low two bits choose the kind: 2 is a check box, 3 a radio button, and both 0 and 1
    // a push button.
    switch (style & 3) {
        case 2: return host::gui::NativeButton::Check;
        case 3: return host::gui::NativeButton::Radio;
        default: return host::gui::NativeButton::Push;
    }
}

// The last character typed into any text field, the data of its records.
int32_t lastTypedCharacter = 0;

}  // namespace

host::gui::NativeParent* nativeClientOf(KRGroup* group) {
    // Win32Container is not a base of KRGroup, so the cast looks across the object's full type. A
    // null group also yields null.
    auto* container = dynamic_cast<Win32Container*>(group);
    return container ? container->nativeClient() : nullptr;
}

void applyFont(host::gui::NativeGadget& native, KRFont* font) {
    auto* win32 = dynamic_cast<Win32Font*>(font);
    if (!win32) return;
    const host::FontFace& face = win32->face();
    host::gui::FontSpec spec;
    spec.family = face.familyName();
    spec.pixels = face.emPixels();
    spec.bold = (win32->style() & KRFont::kBold) != 0;
    spec.italic = (win32->style() & KRFont::kItalic) != 0;
    spec.underline = (win32->style() & KRFont::kUnderline) != 0;
    native.setFont(spec);
}

// ---- Desktop ----

Win32Desktop::Win32Desktop() {
    int32_t w, h;
    host::gui::desktopSize(&w, &h);
    // The qualified call is needed because the desktop's own setShape does nothing; through it the
    // size would stay 0 by 0.
    KRGroup::setShape(0, 0, w, h);
}

void Win32Desktop::clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    *x = 0, *y = 0, *w = width, *h = height;
}

// ---- Window ----

Win32Window::Win32Window(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeWindow::create(windowStyleOf(style))) {
    hwnd_.setEventMask(Win32Hwnd::kKeysAndButtons, this);
    host::gui::NativeWindow& w = *native_;
    // Each handler sets all state first and raises its record last.
    w.onMoved = [this](int nx, int ny) {
        // Calls the group version, not the window's own setShape, because the native window has
        // already moved. The own version would place it again and, with style bit 32, add the
        // frame to a size that already includes it.
        KRGroup::setShape(nx, ny, width, height);
        emit(kev::kWindowMove, 0, nx, ny, 0);
    };
    w.onResized = [this](int nw, int nh) {
        KRGroup::setShape(x, y, nw, nh);
        emit(kev::kWindowSize, 0, nw, nh, 0);
    };
    // Only reports the request; this handler neither hides nor frees the window.
    w.onClose = [this] { emit(kev::kWindowClose, 0, 0, 0, 0); };
    w.onActivated = [this] {
        active = this;
        emit(kev::kWindowActivate, 0, 0, 0, 0);
    };
    connectMenuAndState();
    w.onKey = [this](const host::gui::KeyInput& key) { return hwnd_.keyInput(key); };
    w.onControlKey = [this](const host::gui::KeyInput& key) { return hwnd_.hotKeyInput(key); };
    w.onPointer = [this](const host::gui::PointerInput& p) { hwnd_.pointerInput(p, clientWidth, clientHeight); };
    // A window in a group stays above the group's window.
    if (group) w.setOwner(nativeClientOf(group));
}

void Win32Window::setShape(int32_t nx, int32_t ny, int32_t w, int32_t h) {
    if (style & kClientShape) {
        // The frame around a client area of that size.
        int32_t cx, cy, cw, ch;
        // Treats the wanted size as an outer size and adds back what the frame takes. If 400 by
        // 300 leaves a client area of 384 by 261, the window becomes 416 by 339.
        host::gui::NativeWindow::clientArea(native_->style(), w, h, &cx, &cy, &cw, &ch);
        h += h - ch;
        w += w - cw;
    }
    // The base keeps the enlarged size, so width and height include the frame, as clientRect
    // expects.
    Win32Control::setShape(nx, ny, w, h);
}

void Win32Window::clientRect(int32_t* cx, int32_t* cy, int32_t* cw, int32_t* ch) {
    host::gui::NativeWindow::clientArea(native_->style(), width, height, cx, cy, cw, ch);
}

// ---- Controls ----

Win32Label::Win32Label(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeLabel::create(nativeClientOf(group))) {}

Win32Button::Win32Button(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeButton::create(nativeClientOf(group), buttonKindOf(style))) {
    native_->onClicked = [this] { emit(kev::kGadgetAction, state(), 0, 0, 0); };
    // A radio button joins the group of the radio button directly before it; anything else in
    // between starts a new group.
    if (Win32Button* previous = previousRadio()) native_->joinRadioGroup(previous->native_.get());
    else native_->joinRadioGroup(nullptr);
}

Win32Button* Win32Button::previousRadio() {
    // The base constructor has already added this button as the last child, so the one before it
    // is at size - 2. The size check also keeps that unsigned subtraction from wrapping round.
    if (!group || group->children.size() < 2) return nullptr;
    auto* previous = dynamic_cast<Win32Button*>(group->children[group->children.size() - 2]);
    return previous && previous->native_->isRadio() ? previous : nullptr;
}

int32_t Win32Button::state() {
    return native_->checked() ? 1 : 0;
}

void Win32Button::setState(int32_t on) {
    native_->setChecked(on != 0);
}

Win32TextField::Win32TextField(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeTextField::create(nativeClientOf(group), (style & 1) != 0)) {
    // Enter is a record of its own and puts nothing into the field; every
    // other character is the data of the change it makes.
    native_->onTyped = [this](int character) {
        // The character is only stored here and goes out when onChanged follows: typing "a" stores
        // 97, and the change record then carries 97. Enter is emitted at once and leaves the
        // stored character alone.
        if (character == 13) emit(kev::kGadgetAction, 13, 0, 0, 0);
        else lastTypedCharacter = character;
    };
    native_->onChanged = [this] { emit(kev::kGadgetAction, lastTypedCharacter, 0, 0, 0); };
}

KRString* Win32TextField::currentText() {
    // Reads the native field, because typing does not update the base text, which holds what
    // setText last stored.
    return KRString::make(native_->text());
}
