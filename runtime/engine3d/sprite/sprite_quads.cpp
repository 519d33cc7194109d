/*
 * Hands out quad slots in one shared mesh. take uses the back of the free list and, when that is
 * empty, replaces the mesh with a larger one; give drops the mesh once every slot is free.
 */
#include "runtime/engine3d/sprite/sprite_quads.h"

#include "runtime/platform/graphics/gxgraphics.h"

std::vector<int> SpriteQuads::free_;
int SpriteQuads::slotCount_ = 0;
gxMesh* SpriteQuads::mesh_ = nullptr;
gxGraphics* SpriteQuads::graphics_ = nullptr;

int SpriteQuads::take(gxGraphics* graphics) {
    if (free_.empty()) {
        // Changes only while no slots exist, so a mesh is freed on the graphics that made it.
        if (slotCount_ == 0) graphics_ = graphics;
        if (mesh_ && graphics_) graphics_->freeMesh(mesh_);
        mesh_ = nullptr;
        // Pushed rising, taken from the back: the highest new slot goes first.
        for (int n = 0; n < kSlotsPerGrowth; ++n) free_.push_back(slotCount_ + n);
        slotCount_ += kSlotsPerGrowth;
        if (graphics_) mesh_ = graphics_->createMesh(slotCount_ * 4, slotCount_ * 2, 0);
    }
    const int slot = free_.back();
    free_.pop_back();
    return slot;
}

void SpriteQuads::give(int slot) {
    free_.push_back(slot);
    if (static_cast<int>(free_.size()) < slotCount_) return;
    if (mesh_ && graphics_) graphics_->freeMesh(mesh_);
    mesh_ = nullptr;
    graphics_ = nullptr;
    free_.clear();
    slotCount_ = 0;
}
