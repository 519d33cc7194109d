#pragma once
// A child gadget that shows a picture: the canvas. A presented picture
// reaches the window at once, stretched to the gadget's size. It takes the
// keyboard focus when it is activated or clicked.
#include <cstdint>
#include <memory>

#include "hostlayer/gui/native_gadgets.h"

namespace host {
class Surface;
}

namespace host::gui {

class PictureArea;

class NativeCanvas final : public NativeGadget {
public:
    static std::unique_ptr<NativeCanvas> create(NativeParent* parent);
    void setText(const std::string&) override {}
    void place(int x, int y, int width, int height) override;
    // The picture, stretched to the gadget; nothing while the gadget is
    // hidden or its window minimised.
    void present(const Surface& picture);
    // 0 hidden, 1 the default arrow, 2 busy, 3 west-east, 4 north-south,
    // 5 north-west to south-east, 6 cross hairs.
    void setPointerShape(int shape);
    // Moves the pointer to (x, y) of the gadget, once it is on the screen.
    void movePointer(int x, int y);

    // Keys while the canvas has the focus (true: taken), and the pointer
    // over it.
    void setInput(std::function<bool(const KeyInput&)> onKey, std::function<void(const PointerInput&)> onPointer);

private:
    NativeCanvas(std::unique_ptr<PictureArea> area, NativeParent* parent);
    std::unique_ptr<PictureArea> area_;

public:
    ~NativeCanvas() override;
};

}  // namespace host::gui
