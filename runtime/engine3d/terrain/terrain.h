#pragma once
// A terrain entity: a model drawn and collided through its own height grid,
// in whose space x and z run from 0 to the grid's side and heights from 0
// to 1; programs scale the entity to give it its extent and height.
// Copying one gives a plain object (it keeps no grid).
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/terrain/terrain_grid.h"

class Terrain : public Model {
public:
    Terrain(gxGraphics* graphics, int shift) : grid_(graphics, shift) {}

    Entity* clone() override { return new Object(*this); }
    Terrain* getTerrain() override { return this; }
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) override {
        return grid_.collide(ray, radius, hit, transform);
    }
    void render(const RenderContext& context) override { grid_.render(*this, context); }

    TerrainGrid& getGrid() { return grid_; }
    int getSize() const { return grid_.getSize(); }
    // The height at a grid point from 0 to the side (the side reads 0);
    // 0 outside.
    float getHeight(int x, int z) const;
    // Ignored outside the grid.
    void setHeight(int x, int z, float height, bool realtime);
    // The point of the surface above or below a world point: its x and z
    // in the terrain's space, with the height there interpolated between
    // the four grid points around it, carried back to world space.
    geom::Vector surfacePoint(const geom::Vector& world);

private:
    bool onGrid(int x, int z) const { return x >= 0 && z >= 0 && x <= getSize() && z <= getSize(); }

    TerrainGrid grid_;
};
