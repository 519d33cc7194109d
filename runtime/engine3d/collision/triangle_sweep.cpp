// A sphere swept against a triangle: its face first, then, when the face
// contact lies outside the triangle, its three edges with their corners.
#include <cmath>

#include "runtime/engine3d/collision/collision_hit.h"
#include "runtime/engine3d/collision/sweep_math.h"

using geom::Ray;
using geom::Vector;

namespace {

// On the inner side of (or on) the plane through p and q perpendicular to
// the face with normal n.
bool insideEdge(const Vector& n, const Vector& p, const Vector& q, const Vector& point) {
    return n.cross(q - p).dot(point - p) >= 0;
}

}  // namespace

bool CollisionHit::sweepTriangle(const Ray& ray, float r, const Vector& a, const Vector& b, const Vector& c) {
    const Vector cross = (b - a).cross(c - a);
    const float area2 = cross.length();
    if (!(area2 > 0) || !std::isfinite(area2)) return false;  // zero-area: no face, no normal
    const Vector n = cross / area2;
    const float nd = n.dot(ray.d);
    if (!(nd < 0)) return false;
    const float t = (r - (n.dot(ray.o) - n.dot(a))) / nd;
    if (t > time) return false;
    const Vector contact = ray.pointAt(t) - n * r;
    if (insideEdge(n, a, b, contact) && insideEdge(n, b, c, contact) && insideEdge(n, c, a, contact))
        return update(ray, t, n);
    bool improved = sweepEdge(a, b, ray, r);
    improved |= sweepEdge(b, c, ray, r);
    improved |= sweepEdge(c, a, ray, r);
    return improved;
}

bool CollisionHit::sweepEdge(const Vector& a, const Vector& b, const Ray& ray, float r) {
    const Vector e = b - a;
    const float length = e.length();
    if (!(length > 0)) return false;
    collision::LineContact contact;
    if (!collision::lineContact(a, e / length, ray, r, contact) || contact.t > time) return false;
    if (contact.along > length) return false;
    if (contact.along < 0) {
        // The first contact with this edge can only be its corner a.
        const Vector p = ray.o - a;
        float t;
        if (!collision::pointSphereTime(p, ray.d, r, t) || t > time) return false;
        return update(ray, t, (p + ray.d * t).normalized());
    }
    return update(ray, contact.t, contact.normal);
}
