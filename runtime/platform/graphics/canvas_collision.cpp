// Collision tests of canvases: bounding boxes, and pixel-exact through a
// mask of one bit per pixel compared 32 pixels at a time.
#include <algorithm>

#include "runtime/platform/graphics/gxcanvas.h"
#include "shared/images/placed_box.h"

// Allocates the mask and fills it from the whole canvas. Empty bits mean "not built yet" to the
// other methods, and the height is kept at 1 or more even for a canvas without rows.
void gxCanvas::buildBitMask() {
    collisionMask_ = CollisionMask(bounds_.right, std::max(bounds_.bottom, 1));
    updateBitMask(bounds_);
}

// Redoes the mask bits of a changed area. Before the mask exists there is nothing to do, since
// collisionMask() will read the whole canvas when it is first asked.
void gxCanvas::updateBitMask(const gxRect& area) {
    if (collisionMask_.bits.empty()) return;
    // Clipped to the canvas: on one 8 pixels wide, an area from -5 to 10 becomes 0 to 8.
    const gxRect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, bounds_.right),
                   std::min(area.bottom, bounds_.bottom)};
    // When the lock fails, the bits of this area stay as they were.
    if (r.empty() || !lock()) return;
    // Alpha is left out of the comparison: with mask colour 0xFF00FF the pixel 0xFFFF00FF counts
    // as transparent and 0xFFFF00FE as solid.
    const uint32_t maskColour = getMask() & 0xFFFFFF;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = lockPixels_ + y * lockPitch_;
        collisionMask_.setRow(y, r.left, r.right,
                              [&](int x) { return (format_.point(row + x * format_.pitch) & 0xFFFFFF) != maskColour; });
    }
    unlock();
}

const CollisionMask& gxCanvas::collisionMask() {
    if (collisionMask_.bits.empty()) buildBitMask();
    return collisionMask_;
}

// A solid test compares the boxes alone. The other one passes the masks as functions, so that a
// mask, whose first use costs a pass over the whole canvas, need not be built before the boxes are
// compared.
bool gxCanvas::collide(int x1, int y1, gxCanvas* other, int x2, int y2, bool solid) {
    const PlacedBox a = placedBox(x1, y1, handleX_, handleY_, bounds_.right, bounds_.bottom);
    const PlacedBox b = placedBox(x2, y2, other->handleX_, other->handleY_, other->bounds_.right, other->bounds_.bottom);
    if (solid) return boxesOverlap(a, b);
    return boxesCollide(a, [this]() -> const CollisionMask& { return collisionMask(); }, b,
                        [other]() -> const CollisionMask& { return other->collisionMask(); });
}

bool gxCanvas::rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid) {
    const PlacedBox a = placedBox(x, y, handleX_, handleY_, bounds_.right, bounds_.bottom);
    // The canvas is placed by its handle, but the rectangle is taken as given, with rx, ry as its
    // corner.
    if (solid) return boxesOverlap(a, {rx, ry, rw, rh});
    return boxHitsRect(a, [this]() -> const CollisionMask& { return collisionMask(); }, {rx, ry, rw, rh});
}
