#pragma once
// First-contact times shared by the sweep tests: when a point moving along
// p + d.t first comes within a distance of a point or of a line.
#include <cmath>

#include "runtime/engine3d/geom/geom.h"

namespace collision {

// A point at p (relative to the target point) moving by d first comes within
// r at the smaller root of |p + d.t|^2 = r^2. The discriminant is taken as
// |d|^2.r^2 - |p x d|^2 rather than b^2 - 4ac, which cancels badly for paths
// that pass close by. False when d is 0 or the path never comes within r.
inline bool pointSphereTime(const geom::Vector& p, const geom::Vector& d, float r, float& t) {
    const float a = d.dot(d);
    if (a == 0) return false;
    const float disc = a * r * r - p.cross(d).lengthSquared();
    if (disc < 0) return false;
    t = (-p.dot(d) - std::sqrt(disc)) / a;
    return true;
}

// The moving point against the cylinder of radius r around the line through
// `origin` along the unit `axis`: the time, the position along the axis at
// that time, and the unit normal from the line to the point. False when
// the motion runs parallel to the line or never comes within r.
struct LineContact {
    float t = 0, along = 0;
    geom::Vector normal;
};

inline bool lineContact(const geom::Vector& origin, const geom::Vector& axis, const geom::Ray& ray, float r,
                        LineContact& out) {
    const geom::Vector p = ray.o - origin;
    const geom::Vector pAcross = p - axis * p.dot(axis);
    const geom::Vector dAcross = ray.d - axis * ray.d.dot(axis);
    if (!pointSphereTime(pAcross, dAcross, r, out.t)) return false;
    out.along = (p + ray.d * out.t).dot(axis);
    out.normal = (pAcross + dAcross * out.t).normalized();
    return true;
}

}  // namespace collision
