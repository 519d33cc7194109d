#pragma once
// The group gadgets besides windows: tab groups (whose items work as those
// of combo and list boxes), panels and splitters.
#include <cstdint>
#include <vector>

#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/krgadget.h"

class KRTabber : public KRGroup, public KRItemGadget {
public:
    using KRGroup::KRGroup;
};

class KRPanel : public KRGroup {
public:
    using KRGroup::KRGroup;
    // `argb` holds width * height pixels, top row first; tiled from the
    // top-left corner. The base versions do nothing.
    virtual void setImage(const std::vector<uint32_t>& argb, int32_t width, int32_t height) {}
    virtual void setColor(int32_t red, int32_t green, int32_t blue) {}
};

// Two or four panels around draggable bars: style bits 0-1 choose the bars
// (1 a vertical bar, 2 a horizontal one, 3 both).
class KRSplitter : public KRGroup {
public:
    using KRGroup::KRGroup;

    // Places the panels at the split values, making them on first use.
    void layoutChildren() override;
    // a, c: the vertical bar's left edge and width; b, d: the horizontal
    // bar's top edge and height.
    virtual void setSplit(int32_t a, int32_t b, int32_t c, int32_t d);

    KRPanel* panels[4] = {};
    int32_t a = 0, b = 0, c = 0, d = 0;

protected:
    // A panel of this splitter with style 0; the base version asks the GUI
    // driver.
    virtual KRPanel* newPanel();

private:
    KRPanel* panel(int index);
};
