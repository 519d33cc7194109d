#pragma once
// Icon strips: a row of square icons cut from one picture, shown on tool-bar
// buttons and beside the items of tab groups, combo boxes, list boxes and
// tree views.
#include <cstdint>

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
    // A new reference to icon `index`; null without a display or for an
    // index outside the strip.
    _GdkPixbuf* icon(int index) const;

    NativeIconStrip(const NativeIconStrip&) = delete;
    NativeIconStrip& operator=(const NativeIconStrip&) = delete;

private:
    int count_ = 0, size_ = 0;
    _GdkPixbuf* strip_ = nullptr;
};

}  // namespace host::gui
