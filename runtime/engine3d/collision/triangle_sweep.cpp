// A sphere swept against a triangle: its face first, then, when the face
// contact lies outside the triangle, its three edges with their corners.
// Whether the centre's line crosses the face is decided watertight (see
// lineThroughTriangle): that is the whole test for a line (radius 0), and
// the last resort of a sphere.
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

// Whether the line o + d.t passes through the triangle (or its border),
// from either side. The line's main axis becomes depth and each corner is
// sheared so that the line runs along that axis through the origin; the
// three edge functions are 2D cross products of those per-corner floats,
// taken in double, where the products are exact and the difference keeps
// its sign. Two triangles that share an edge get the same value for it with
// opposite signs, so a line along a shared edge or through a shared corner
// belongs to at least one of them: a closed surface has no cracks.
bool lineThroughTriangle(const Ray& ray, const Vector& a, const Vector& b, const Vector& c) {
    const float d[3] = {ray.d.x, ray.d.y, ray.d.z};
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    const int kz = ax >= ay ? (ax >= az ? 0 : 2) : (ay >= az ? 1 : 2);
    const int kx = (kz + 1) % 3, ky = (kx + 1) % 3;
    const float sx = d[kx] / d[kz], sy = d[ky] / d[kz];
    struct Flat {
        double x, y;
    };
    const auto flatten = [&](const Vector& v) {
        const float p[3] = {v.x - ray.o.x, v.y - ray.o.y, v.z - ray.o.z};
        return Flat{p[kx] - sx * p[kz], p[ky] - sy * p[kz]};
    };
    const Flat fa = flatten(a), fb = flatten(b), fc = flatten(c);
    const auto edge = [](const Flat& p, const Flat& q) { return p.x * q.y - p.y * q.x; };
    const double u = edge(fb, fc), v = edge(fc, fa), w = edge(fa, fb);
    return (u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0);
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
    if (r > 0) {
        const Vector contact = ray.pointAt(t) - n * r;
        if (insideEdge(n, a, b, contact) && insideEdge(n, b, c, contact) && insideEdge(n, c, a, contact))
            return update(ray, t, n);
        bool improved = sweepEdge(a, b, ray, r);
        improved |= sweepEdge(b, c, ray, r);
        improved |= sweepEdge(c, a, ray, r);
        if (improved) return true;
    }
    // A line, or a sphere whose face and edge contacts were both lost to
    // rounding along an edge (a small sphere's edge test cancels badly),
    // meets the face when its centre crosses it within the sweep.
    const float centreCrosses = t - r / nd;
    return centreCrosses <= time && lineThroughTriangle(ray, a, b, c) && update(ray, t, n);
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
