#include "runtime/engine3d/collision/collision_hit.h"

#include <cmath>

#include "runtime/engine3d/collision/sweep_math.h"

using geom::Ray;
using geom::Vector;

namespace {

bool finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool CollisionHit::update(const Ray& ray, float t, const Vector& n) {
    // Written so that a NaN anywhere refuses the contact: a degenerate
    // target must never send an entity to a non-finite place.
    if (!std::isfinite(t) || !finite(n)) return false;
    if (!(t <= time)) return false;
    const float nd = n.dot(ray.d);
    if (!(nd < 0)) return false;
    if (-t * nd < -0.001f) return false;
    time = t;
    normal = n;
    return true;
}

bool CollisionHit::sweepSphere(const Ray& ray, float r, const Vector& centre, float radius) {
    const Vector q = ray.o - centre;
    float t;
    if (!collision::pointSphereTime(q, ray.d, r + radius, t) || t > time) return false;
    return update(ray, t, (q + ray.d * t).normalized());
}
