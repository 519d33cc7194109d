#pragma once
// The one device mesh that every sprite draws from: a slot of four vertices
// and two triangles per sprite, rewritten by the sprite each time it is
// queued. Slots come 256 at a time; a new mesh replaces the old one when
// they run out (sprites rewrite their slots anyway), and the mesh goes with
// the last sprite.
#include <vector>

class gxGraphics;
class gxMesh;

class SpriteQuads {
public:
    static constexpr int kSlotsPerGrowth = 256;

    // A free slot, growing the mesh when there is none; made on `graphics`
    // the first time, on the same graphics while any slot is taken.
    static int take(gxGraphics* graphics);
    static void give(int slot);

    // Null while no sprite exists, or when the device could not make it.
    static gxMesh* mesh() { return mesh_; }
    static int slotCount() { return slotCount_; }
    static gxGraphics* graphics() { return graphics_; }

private:
    static std::vector<int> free_;
    static int slotCount_;
    static gxMesh* mesh_;
    static gxGraphics* graphics_;
};
