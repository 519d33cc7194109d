#pragma once
// The native gadget classes: each forwards its operations to one native
// gadget, then keeps the base field.
#include <memory>

#include "guiruntime/gui/krgadget.h"
#include "guiruntime/gui/win32_hwnd.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/gui/native_gadgets.h"

// A group whose children are placed in a native client area.
class Win32Container {
public:
    virtual host::gui::NativeParent* nativeClient() = 0;

protected:
    ~Win32Container() = default;
};

// The native client area of a group; null for groups without one (the desktop).
host::gui::NativeParent* nativeClientOf(KRGroup* group);

// Fonts other than native ones leave the gadget's font as it is.
void applyFont(host::gui::NativeGadget& native, KRFont* font);

template <class Base, class Native>
class Win32Control : public Base {
public:
    void setFont(KRFont* f) override {
        applyFont(*native_, f);
        Base::setFont(f);
    }
    void setText(KRString* t) override {
        native_->setText(t->str());
        Base::setText(t);
    }
    void setShape(int32_t x, int32_t y, int32_t width, int32_t height) override {
        native_->place(x, y, width, height);
        Base::setShape(x, y, width, height);
    }
    void setVisible(bool on) override {
        native_->setVisible(on);
        Base::setVisible(on);
    }
    void setEnabled(bool on) override {
        native_->setEnabled(on);
        Base::setEnabled(on);
    }
    void activate() override { native_->focus(); }

protected:
    Win32Control(KRGroup* group, int32_t style, std::unique_ptr<Native> native)
        : Base(group, style), native_(std::move(native)) {}

    std::unique_ptr<Native> native_;
};

class Win32Desktop final : public KRDesktop {
public:
    Win32Desktop();
    void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    // The desktop is the system's: the program changes none of it.
    void setFont(KRFont*) override {}
    void setText(KRString*) override {}
    void setShape(int32_t, int32_t, int32_t, int32_t) override {}
    void setVisible(bool) override {}
    void setEnabled(bool) override {}
};

class Win32Window final : public Win32Control<KRWindow, host::gui::NativeWindow>, public Win32Container {
public:
    Win32Window(KRGroup* group, int32_t style);

    // With style bit 32 the size is that of the client area.
    void setShape(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    host::gui::NativeParent* nativeClient() override { return native_->client(); }
    // Keeps the window above its owner's window (null: none).
    void setOwner(host::gui::NativeParent* owner) { native_->setOwner(owner); }

    void updateMenu() override;
    void activateWindow() override;
    void setMinSize(int32_t width, int32_t height) override;
    int32_t setStatusText(KRString* text) override;
    void minimize() override;
    void maximize() override;
    void restore() override;

private:
    // The menu records and the states that the window system reports.
    void connectMenuAndState();

    Win32Hwnd hwnd_;
};

class Win32Label final : public Win32Control<KRLabel, host::gui::NativeLabel> {
public:
    Win32Label(KRGroup* group, int32_t style);
};

class Win32Button final : public Win32Control<KRButton, host::gui::NativeButton> {
public:
    Win32Button(KRGroup* group, int32_t style);
    int32_t state() override;
    void setState(int32_t state) override;

private:
    // The radio button made just before this one in its group, or null.
    Win32Button* previousRadio();
};

class Win32TextField final : public Win32Control<KRTextField, host::gui::NativeTextField> {
public:
    Win32TextField(KRGroup* group, int32_t style);
    KRString* currentText() override;
};
