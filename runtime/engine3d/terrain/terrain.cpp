/*
 * Bounds-checks access to the height grid and blends neighbouring heights into a surface point.
 */
#include "runtime/engine3d/terrain/terrain.h"

#include <cmath>

using geom::Vector;

float Terrain::getHeight(int x, int z) const {
    return onGrid(x, z) ? grid_.getHeight(x, z) : 0;
}

void Terrain::setHeight(int x, int z, float height, bool realtime) {
    if (onGrid(x, z)) grid_.setHeight(x, z, height, realtime);
}

Vector Terrain::surfacePoint(const Vector& world) {
    const geom::Transform transform = getWorldTransform();
    Vector p = transform.inverse() * world;
    // floor keeps the fractions from 0 to 1 below zero too: -0.25 gives cell -1 and fraction 0.75.
    const float fx0 = std::floor(p.x), fz0 = std::floor(p.z);
    const float fx = p.x - fx0, fz = p.z - fz0;
    // Far outside the grid every height reads 0: no need to convert.
    const int ix = std::fabs(fx0) < 1e9f ? static_cast<int>(fx0) : -2, iz = std::fabs(fz0) < 1e9f ? static_cast<int>(fz0) : -2;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // Blends along x, then z: near heights 0 and 1, far heights 1 and 1, and both fractions 0.5
    // give 0.75.
    p.y = lerp(lerp(getHeight(ix, iz), getHeight(ix + 1, iz), fx), lerp(getHeight(ix, iz + 1), getHeight(ix + 1, iz + 1), fx),
               fz);
    return transform * p;
}
