#pragma once
// Icon strips (a row of square icons cut from one picture) and the tool bar
// that shows one button per icon.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/gui/native_gadgets.h"

struct _GdkPixbuf;

namespace host::gui {

class NativeIconStrip {
public:
    // `argb` holds `height` rows of `width` 0xAARRGGBB pixels, the top row
    // first, each `pitch` pixels apart; each icon is `height` square.
    NativeIconStrip(const uint32_t* argb, int width, int height, int pitch);
    ~NativeIconStrip();
    int count() const { return count_; }
    int iconSize() const { return size_; }
    // A new reference to icon `index`; null without a display.
    _GdkPixbuf* icon(int index) const;

    NativeIconStrip(const NativeIconStrip&) = delete;
    NativeIconStrip& operator=(const NativeIconStrip&) = delete;

private:
    int count_ = 0, size_ = 0;
    _GdkPixbuf* strip_ = nullptr;
};

class NativeToolBar final : public NativeGadget {
public:
    static std::unique_ptr<NativeToolBar> create(NativeParent* parent);
    void setText(const std::string&) override {}
    // One button per icon of the strip, replacing the ones before.
    void setButtons(const NativeIconStrip& strip);
    void enableButton(int index, bool on);
    // Tip i for button i; fewer tips leave the later buttons without.
    void setTips(const std::vector<std::string>& tips);
    // The height that its buttons need.
    int height() const;

    std::function<void(int index)> onClicked;

private:
    using NativeGadget::NativeGadget;
    std::vector<_GtkWidget*> buttons_;
    int iconSize_ = 0;
    friend struct ToolBarSignals;
};

}  // namespace host::gui
