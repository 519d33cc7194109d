#pragma once
// Native gadgets over GTK, one small class per kind. The caller computes every
// rectangle; a gadget only shows itself where it is told. Without a display
// the gadgets keep their state and show nothing.
//
// Callbacks run inside the GUI main context's dispatch. A callback may switch
// to the program, which may destroy the gadget: after a callback returns, the
// handler that called it touches nothing of the gadget.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _GtkWidget;

namespace host::gui {

struct KeyInput {
    bool down = false;
    bool repeat = false;  // a held key repeating
    int keyCode = 0;      // PC set-1 scan code, +0x80 for extended keys; 0 for none
    int character = 0;    // the key's Windows-1252 character or control code; 0 for none
};

struct PointerInput {
    enum Kind { Press, Release, Move, Wheel, Enter, Leave };
    Kind kind = Move;
    int button = 0;         // 1 left, 2 right, 3 middle
    int x = 0, y = 0;       // in the gadget's client coordinates
    int wheelDelta = 0;     // 120 per notch away from the user
    bool buttonsHeld = false;  // after a release: another button is still down
};

struct FontSpec {
    std::string family;
    int pixels = 0;  // one em
    bool bold = false, italic = false, underline = false;
};

// The client area of a group, where its children are placed.
class NativeParent;

class NativeGadget {
public:
    virtual ~NativeGadget();

    // x, y in the parent's client area; for windows, the frame on the screen.
    virtual void place(int x, int y, int width, int height);
    virtual void setText(const std::string& text) = 0;  // Windows-1252
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    virtual void focus();
    void setFont(const FontSpec& font);

    NativeGadget(const NativeGadget&) = delete;
    NativeGadget& operator=(const NativeGadget&) = delete;

protected:
    // Takes a reference to `widget` (null without a display) and adds it to
    // the parent's area.
    NativeGadget(_GtkWidget* widget, NativeParent* parent);

    _GtkWidget* widget_;
    NativeParent* parent_;
};

struct WindowStyle {
    bool titled = true;
    bool resizable = true;
    bool toolWindow = false;
    bool menuBar = false;
    bool statusBar = false;
};

// One entry of a menu bar: a pop-up when it has children, a separator when
// its text is empty, else an item with its id.
struct MenuEntry;

class NativeWindow final : public NativeGadget {
public:
    static std::unique_ptr<NativeWindow> create(const WindowStyle& style);
    ~NativeWindow() override;

    // The client area of a frame of that size: below the menu bar, above the
    // status bar.
    static void clientArea(const WindowStyle& style, int width, int height, int* x, int* y, int* w, int* h);

    void place(int x, int y, int width, int height) override;
    void setText(const std::string& text) override;
    void focus() override;
    void setStatusText(const std::string& text);
    NativeParent* client() { return client_.get(); }
    // The style as it is now: a menu bar may have come with a menu.
    const WindowStyle& style() const { return style_; }
    // Replaces the menu bar's entries; a window without a bar gets one.
    void setMenu(const std::vector<MenuEntry>& entries);
    // Keeps the window above the window of `owner`'s area, which it goes with.
    void setOwner(NativeParent* owner);
    void minimize();
    void maximize();
    void restore();
    void setMinSize(int width, int height);

    // An item of the menu bar chosen, by its id; the menu loop has ended
    // before.
    std::function<void(int id)> onMenu;
    // The user opened the menu bar's menus (true), or closed them (false).
    std::function<void(bool begins)> onMenuLoop;
    // The window system iconified, maximised or restored the window.
    std::function<void(bool minimised, bool maximised)> onState;

    // Moves and sizes that the user (or the window system) made; never
    // called for what `place` asked.
    std::function<void(int x, int y)> onMoved;
    std::function<void(int width, int height)> onResized;
    std::function<void()> onClose;
    std::function<void()> onActivated;
    // Keys while no control inside has the focus, and the pointer over the
    // client area where no control takes it.
    std::function<bool(const KeyInput&)> onKey;
    // Keys that a control inside has the focus for, seen before the control
    // (hot keys); true when taken, and then the control does not get it.
    std::function<bool(const KeyInput&)> onControlKey;
    std::function<void(const PointerInput&)> onPointer;

private:
    NativeWindow(_GtkWidget* window, const WindowStyle& style);
    void layoutFrame();
    void addMenuBar();
    void connectSignals();

    WindowStyle style_;
    std::unique_ptr<NativeParent> client_;
    _GtkWidget* root_ = nullptr;       // places bars and client area
    _GtkWidget* menuBar_ = nullptr;
    bool menuBarWatched_ = false;
    bool inMenuLoop_ = false;
    _GtkWidget* statusBar_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int askedWidth_ = -1, askedHeight_ = -1;  // a size asked for and not yet confirmed
    friend struct WindowSignals;
    friend struct MenuSignals;
};

class NativeLabel final : public NativeGadget {
public:
    static std::unique_ptr<NativeLabel> create(NativeParent* parent);
    void setText(const std::string& text) override;

private:
    using NativeGadget::NativeGadget;
};

class NativeButton final : public NativeGadget {
public:
    enum Kind { Push, Check, Radio };
    static std::unique_ptr<NativeButton> create(NativeParent* parent, Kind kind);
    void setText(const std::string& text) override;
    // Push buttons are never checked.
    bool checked() const;
    void setChecked(bool on);
    // A radio button joins the group of the radio button made just before it
    // (null: starts a group), so that checking one unchecks the others; each
    // starts unchecked.
    void joinRadioGroup(NativeButton* previous);
    bool isRadio() const { return kind_ == Radio; }

    std::function<void()> onClicked;

private:
    NativeButton(_GtkWidget* widget, NativeParent* parent, Kind kind)
        : NativeGadget(widget, parent), kind_(kind) {}
    void uncheckRadio();
    Kind kind_;
    bool checked_ = false;  // without a display
    // A group's hidden member, checked while no other is.
    std::shared_ptr<_GtkWidget> radioAnchor_;
};

class NativeTextField final : public NativeGadget {
public:
    static std::unique_ptr<NativeTextField> create(NativeParent* parent, bool password);
    // Keeps the caret where it was.
    void setText(const std::string& text) override;
    std::string text() const;

    std::function<void()> onChanged;
    // Each character typed, before the change it makes.
    std::function<void(int character)> onTyped;

private:
    NativeTextField(_GtkWidget* widget, NativeParent* parent) : NativeGadget(widget, parent) {}
    std::string text_;  // without a display
};

// The desktop's size; 0 by 0 without a display.
void desktopSize(int* width, int* height);

}  // namespace host::gui
