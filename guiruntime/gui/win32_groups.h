/*
 * Declares three group gadgets that each join a runtime object to its native counterpart and serve
 * as containers for other gadgets. As containers they report a client rectangle and hand out the
 * native client area, which becomes the native parent of the gadgets made inside them. The
 * splitter also keeps the state of a bar drag between pointer calls.
 */
#pragma once
// The native tab groups, panels and splitters.
#include "guiruntime/gui/group_gadgets.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "hostlayer/gui/native_groups.h"

class Win32Tabber final : public Win32Control<KRTabber, host::gui::NativeTabber>, public Win32Container {
public:
    Win32Tabber(KRGroup* group, int32_t style);

    void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    host::gui::NativeParent* nativeClient() override { return native_->client(); }

    // Each checks its index through the item list before the tabs change.
    void clear() override;
    void add(KRString* text, int32_t icon) override;
    void insert(int32_t index, KRString* text, int32_t icon) override;
    void modify(int32_t index, KRString* text, int32_t icon) override;
    void remove(int32_t index) override;
    void select(int32_t index) override;
    void setIconStrip(KRIconStrip* strip) override;

private:
    void syncSelection();
};

class Win32Panel final : public Win32Control<KRPanel, host::gui::NativeArea>, public Win32Container {
public:
    Win32Panel(KRGroup* group, int32_t style);

    void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    host::gui::NativeParent* nativeClient() override { return native_->client(); }
    void setImage(const std::vector<uint32_t>& argb, int32_t width, int32_t height) override;
    void setColor(int32_t red, int32_t green, int32_t blue) override;

private:
    // Held by value, so its destructor runs with the panel's and clears the shared
    // under-the-pointer reference if that names this panel.
    Win32Hwnd hwnd_;
};

class Win32Splitter final : public Win32Control<KRSplitter, host::gui::NativeArea>, public Win32Container {
public:
    Win32Splitter(KRGroup* group, int32_t style);

    void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    host::gui::NativeParent* nativeClient() override { return native_->client(); }
    void setSplit(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void layoutChildren() override;

private:
    void pointer(const host::gui::PointerInput& p);
    // Each test takes one coordinate, so a point where the bars cross can pass both.
    bool overVerticalBar(int32_t px) const;
    bool overHorizontalBar(int32_t py) const;
    void showBars();

    // Separate bits: 1 | 2 = 3 can name both bars, and the starting 0 names neither.
    enum { kDragVertical = 1, kDragHorizontal = 2 };
    int32_t dragging_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
};
