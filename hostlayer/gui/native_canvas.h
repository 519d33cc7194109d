#pragma once
// A child gadget that shows a picture: the canvas. A presented picture
// reaches the window at once, stretched to the gadget's size.
#include <cstdint>
#include <memory>

#include "hostlayer/gui/native_gadgets.h"

namespace host::gui {

struct BackingPicture;

class NativeCanvas final : public NativeGadget {
public:
    static std::unique_ptr<NativeCanvas> create(NativeParent* parent);
    void setText(const std::string&) override {}
    void place(int x, int y, int width, int height) override;
    // 32-bit 0x00RRGGBB rows; nothing while the gadget is hidden or its
    // window minimised.
    void present(const uint32_t* pixels, int width, int height, int pitch);

    std::function<void(const PointerInput&)> onPointer;

private:
    NativeCanvas(_GtkWidget* widget, NativeParent* parent);
    friend struct CanvasSignals;
    std::unique_ptr<BackingPicture> picture_;

public:
    ~NativeCanvas() override;
};

}  // namespace host::gui
