#include "runtime/engine3d/model/render_item.h"

namespace {

RenderItem* freeItems = nullptr;

// Idle items share one brush record instead of holding one each.
const Brush& idleBrush() {
    static const Brush brush;
    return brush;
}

}  // namespace

RenderItem* RenderItem::take() {
    if (!freeItems) {
        constexpr int kBlock = 256;
        // Blocks live until the process ends.
        RenderItem* block = new RenderItem[kBlock];
        for (int n = kBlock - 1; n >= 0; --n) {
            block[n].brush = idleBrush();
            block[n].nextFree = freeItems;
            freeItems = &block[n];
        }
    }
    RenderItem* item = freeItems;
    freeItems = item->nextFree;
    item->nextFree = nullptr;
    return item;
}

void RenderItem::give(RenderItem* item) {
    item->brush = idleBrush();
    item->mesh = nullptr;
    item->nextFree = freeItems;
    freeItems = item;
}
