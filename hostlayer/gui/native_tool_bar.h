#pragma once
// The tool bar that shows one button per icon of an icon strip.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/gui/native_gadgets.h"
#include "hostlayer/gui/native_icon_strip.h"

namespace host::gui {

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
