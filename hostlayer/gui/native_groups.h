#pragma once
// Native group gadgets besides windows: a plain area (a panel, or a splitter
// with its bars) and a tab strip with a client area below its tabs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/gui/native_gadgets.h"
#include "hostlayer/gui/native_icon_strip.h"

namespace host::gui {

struct Bar {
    int x = 0, y = 0, width = 0, height = 0;
};

// A child area that paints a colour, a tiled picture or the window's own
// background, with raised bars on top; children are placed inside its edge.
class NativeArea final : public NativeGadget {
public:
    static std::unique_ptr<NativeArea> create(NativeParent* parent, bool sunkenEdge);
    ~NativeArea() override;

    // The width of the sunken edge around the client area.
    static int edgeWidth(bool sunkenEdge) { return sunkenEdge ? 2 : 0; }

    void setText(const std::string&) override {}
    void setColor(int red, int green, int blue);
    // `argb` holds width * height pixels, top row first.
    void setImage(const std::vector<uint32_t>& argb, int width, int height);
    void setBars(const std::vector<Bar>& bars);
    // 0 the default arrow, 3 west-east, 4 north-south, 5 both ways.
    void setPointerShape(int shape);
    NativeParent* client() { return client_.get(); }

    // Buttons, wheel and moves over the area, in its own coordinates.
    std::function<void(const PointerInput&)> onPointer;

private:
    NativeArea(_GtkWidget* box, NativeParent* parent, bool sunkenEdge);
    friend struct AreaSignals;

    std::unique_ptr<NativeParent> client_;
    bool sunkenEdge_;
    bool hasColor_ = false;
    uint32_t color_ = 0;  // 0xRRGGBB
    std::vector<uint32_t> image_;
    int imageWidth_ = 0, imageHeight_ = 0;
    std::vector<Bar> bars_;
    int pointerShape_ = 0;
};

// A row of tabs over a client area; the tab under a click becomes selected.
class NativeTabber final : public NativeGadget {
public:
    static std::unique_ptr<NativeTabber> create(NativeParent* parent);
    ~NativeTabber() override;

    // The client area of a tab group of that size whose tabs show icons of
    // `iconSize` (0: none): below the tabs, inside the frame.
    static void clientArea(int width, int height, int iconSize, int* x, int* y, int* w, int* h);

    void place(int x, int y, int width, int height) override;
    void setText(const std::string&) override {}
    NativeParent* client() { return client_.get(); }

    void clear();
    // Windows-1252; with icon `icon` of the strip (-1: none).
    void insert(int index, const std::string& text, int icon);
    // A negative icon keeps the tab's icon.
    void modify(int index, const std::string& text, int icon);
    // The strip whose icons the tabs show from now on (null: none).
    void setIcons(std::shared_ptr<const NativeIconStrip> strip);
    void remove(int index);
    void select(int index);
    // -1 without tabs.
    int selected() const;

    // A tab the user chose.
    std::function<void(int index)> onSelected;

private:
    NativeTabber(_GtkWidget* box, NativeParent* parent);
    int iconSize() const { return icons_ ? icons_->iconSize() : 0; }
    // Shows tab `index` as it is in `tabs_`.
    void showTab(int index);
    friend struct TabberSignals;

    struct Tab {
        std::string text;
        int icon = -1;
    };

    std::unique_ptr<NativeParent> client_;
    _GtkWidget* notebook_ = nullptr;
    std::vector<Tab> tabs_;
    std::shared_ptr<const NativeIconStrip> icons_;
    int selected_ = -1;  // without a display
    bool quiet_ = false;             // while the program changes the tabs
};

}  // namespace host::gui
