#pragma once
// Icon strips and tool bars: one button per icon, whose clicks give the
// button's index. Other gadgets show a strip's icons beside their items.
#include <memory>

#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "hostlayer/gui/native_tool_bar.h"

namespace host {
class ImageFile;
}

class Win32IconStrip final : public KRIconStrip {
public:
    // Icons as high as the picture and as wide as high; pixels of the
    // colour of the top-left one are transparent.
    explicit Win32IconStrip(const host::ImageFile& image);
    int32_t count() override { return strip_->count(); }
    int32_t iconWidth() override { return strip_->iconSize(); }
    int32_t iconHeight() override { return strip_->iconSize(); }
    const host::gui::NativeIconStrip& native() const { return *strip_; }
    // Shared with the gadgets that show its icons.
    std::shared_ptr<const host::gui::NativeIconStrip> shared() const { return strip_; }

private:
    std::shared_ptr<const host::gui::NativeIconStrip> strip_;
};

class Win32ToolBar final : public Win32Control<KRToolBar, host::gui::NativeToolBar> {
public:
    Win32ToolBar(KRGroup* group, int32_t style);
    // Makes the buttons and sizes the bar across the top of its group.
    void setIconStrip(KRIconStrip* strip) override;
    void enableItem(int32_t index, bool on) override;
    void setTips(KRString* tips) override;
};
