// Picks and sphere sweeps against a terrain: the triangle tree is walked
// from its roots, and a subtree is skipped when the box over it (its
// triangle's extent, from height 0 to its highest point) lies off the ray
// or off the sweep's box. The finest and the flat triangles are the surface
// itself: those are swept in world space.
#include <algorithm>
#include <cmath>

#include "runtime/engine3d/terrain/terrain_grid.h"
#include "shared/run/errors.h"
#include "shared/run/host_services.h"

using geom::Box;
using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

// Boxes are widened by this much, so that a ray along a box face still
// reaches the triangles on it.
constexpr float kSlack = 1e-4f;

// Whether the segment o + d t, 0 <= t <= tmax, meets the box.
bool segmentMeetsBox(const Vector& o, const Vector& d, float tmax, const Box& box) {
    float t0 = 0, t1 = tmax;
    const float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.a.x, box.a.y, box.a.z}, hi[3] = {box.b.x, box.b.y, box.b.z};
    for (int n = 0; n < 3; ++n) {
        if (dir[n] == 0) {
            if (origin[n] < lo[n] || origin[n] > hi[n]) return false;
            continue;
        }
        float near = (lo[n] - origin[n]) / dir[n], far = (hi[n] - origin[n]) / dir[n];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

bool nearlyEqual(const Vector& p, const Vector& q) {
    return std::fabs(p.x - q.x) <= 1e-6f && std::fabs(p.y - q.y) <= 1e-6f && std::fabs(p.z - q.z) <= 1e-6f;
}

struct TerrainSweep {
    TerrainGrid& grid;
    const Ray& ray;
    float radius;
    CollisionHit& hit;
    const Transform& transform;
    Vector localOrigin, localDir;  // the ray in the grid's space
    Box localQuery;                // the sweep's box in the grid's space
    bool hitSomething = false;

    bool reaches(const Box& box) const {
        if (radius == 0) return segmentMeetsBox(localOrigin, localDir, hit.time, box);
        return box.overlaps(localQuery);
    }

    Vector place(int x, int z) const {
        return transform * Vector(static_cast<float>(x), grid.getHeight(x, z), static_cast<float>(z));
    }

    void sweep(int ax, int az, int lx, int lz, int rx, int rz) {
        const Vector a = place(ax, az), l = place(lx, lz), r = place(rx, rz);
        if (nearlyEqual(a, l) || nearlyEqual(l, r) || nearlyEqual(r, a)) {
            if (activeHost) activeHost->debugLog("OUCH!");
        }
        // Apex, right, left: the winding that faces up.
        if (hit.sweepTriangle(ray, radius, a, r, l)) hitSomething = true;
    }

    void walk(int node, int ax, int az, int lx, int lz, int rx, int rz) {
        const TerrainGrid::ErrorEntry e = grid.entryOf(node, ax, az, lx, lz, rx, rz);
        const Box box(Vector(static_cast<float>(std::min({ax, lx, rx})) - kSlack, -kSlack,
                             static_cast<float>(std::min({az, lz, rz})) - kSlack),
                      Vector(static_cast<float>(std::max({ax, lx, rx})) + kSlack, e.maxHeight / 255.0f + kSlack,
                             static_cast<float>(std::max({az, lz, rz})) + kSlack));
        if (!reaches(box)) return;
        if (node >= grid.nodeCount() || e.error == 0) {
            sweep(ax, az, lx, lz, rx, rz);
            return;
        }
        const int mx = (lx + rx) / 2, mz = (lz + rz) / 2;
        walk(2 * node, mx, mz, rx, rz, ax, az);
        walk(2 * node + 1, mx, mz, ax, az, lx, lz);
    }
};

}  // namespace

bool TerrainGrid::collide(const Ray& ray, float radius, CollisionHit& hit, const Transform& transform) {
    validateErrorTree();
    const Transform inverse = transform.inverse();
    TerrainSweep s{*this, ray, radius, hit, transform, inverse * ray.o, inverse.m * ray.d, Box()};
    if (radius > 0) {
        Box world;
        world.add(ray.o);
        world.add(ray.o + ray.d);
        world.a -= Vector(radius, radius, radius);
        world.b += Vector(radius, radius, radius);
        for (int n = 0; n < 8; ++n) s.localQuery.add(inverse * world.corner(n));
    }
    const int size = size_;
    s.walk(2, size, 0, size, size, 0, 0);
    s.walk(3, 0, size, 0, 0, size, size);
    return s.hitSomething;
}
