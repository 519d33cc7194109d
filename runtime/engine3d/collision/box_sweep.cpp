// A sphere swept against an axis-aligned box: the box grown by the radius
// with rounded edges and corners, i.e. its six faces pushed out by r, its
// twelve edges as cylinders and its eight corners as spheres.
#include "runtime/engine3d/collision/collision_hit.h"
#include "runtime/engine3d/collision/sweep_math.h"

using geom::Box;
using geom::Ray;
using geom::Vector;

namespace {

float& at(Vector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float at(const Vector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool inside(const Box& box, const Vector& p) {
    return p.x > box.a.x && p.x < box.b.x && p.y > box.a.y && p.y < box.b.y && p.z > box.a.z && p.z < box.b.z;
}

}  // namespace

bool CollisionHit::sweepBox(const Ray& ray, float r, const Box& box) {
    if (inside(box, ray.o)) return false;
    bool improved = false;
    // Faces, each only from its outer side.
    for (int axis = 0; axis < 3; ++axis) {
        const float o = at(ray.o, axis), d = at(ray.d, axis);
        for (int side = 0; side < 2; ++side) {
            const float plane = side ? at(box.b, axis) : at(box.a, axis);
            const float out = side ? 1.0f : -1.0f;  // the face normal along the axis
            if (!(d * out < 0) || (o - plane) * out < 0) continue;
            const float t = (plane + out * r - o) / d;
            if (t > time) continue;
            const Vector p = ray.pointAt(t);
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (at(p, u) < at(box.a, u) || at(p, u) > at(box.b, u) || at(p, v) < at(box.a, v) ||
                at(p, v) > at(box.b, v))
                continue;
            Vector n;
            at(n, axis) = out;
            improved |= update(ray, t, n);
        }
    }
    // Edges: along each axis, four of them; a contact beyond either end is
    // a corner's.
    for (int axis = 0; axis < 3; ++axis) {
        Vector direction;
        at(direction, axis) = 1;
        const float length = at(box.b, axis) - at(box.a, axis);
        for (int corner = 0; corner < 8; ++corner) {
            if (corner & (1 << axis)) continue;  // each edge once, from its lower end
            const Vector start = box.corner(corner);
            collision::LineContact contact;
            if (!collision::lineContact(start, direction, ray, r, contact) || contact.t > time) continue;
            if (contact.along < 0 || contact.along > length) continue;
            improved |= update(ray, contact.t, contact.normal);
        }
    }
    for (int corner = 0; corner < 8; ++corner) {
        const Vector p = ray.o - box.corner(corner);
        float t;
        if (!collision::pointSphereTime(p, ray.d, r, t) || t > time) continue;
        improved |= update(ray, t, (p + ray.d * t).normalized());
    }
    return improved;
}
