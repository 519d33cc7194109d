// The collision sweep of one moved object and its response: stop, slide, or
// slide without travelling further sideways than the move had left (so a
// fall onto a slope does not slide down it). An ellipsoid becomes a sphere
// of its x radius in a space squashed along y.
#include <cmath>

#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/world/world.h"

using geom::Plane;
using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

constexpr float kStill = 0.000001f;
constexpr float kSkin = 0.001f;  // kept between the sphere and what it touched
constexpr int kMaxHits = 10;

bool barelyMoved(const Vector& v) {
    return std::fabs(v.x) <= kStill && std::fabs(v.y) <= kStill && std::fabs(v.z) <= kStill;
}

float horizontalLength(const Vector& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Where a slide along `plane` goes when it meets the stored plane `other`
// from behind: along the crease of the two, keeping the move's part along
// that line.
Vector alongCrease(const Plane& plane, const Plane& other, const Vector& dst) {
    const Vector c = plane.n.cross(other.n).normalized();
    const Ray toOther{plane.n * -plane.d, plane.n.cross(c)};
    const Vector x = other.intersect(toOther);
    return x + c * (c.dot(dst - x) / c.dot(c));
}

}  // namespace

void World::collide(Object* object) {
    Vector dst = object->getWorldPosition();
    Vector src = object->getPreviousWorldTransform().v;
    if (barelyMoved(dst - src)) {
        if (dst != src) object->setWorldPosition(src);
        return;
    }
    const Vector start = src;
    const Vector radii = object->getCollisionRadii();
    const float radius = radii.x;
    float squash = 1, unsquash = 1;
    Transform squashing;
    // A zero or negative radius has no shape to squash into a sphere.
    if (radii.x != radii.y && radii.x > 0 && radii.y > 0) {
        squash = radii.x / radii.y;
        unsquash = 1 / squash;
        src.y *= squash;
        dst.y *= squash;
        squashing.m.j.y = squash;
    }
    const Vector dir = dst - src;
    float remaining = dir.length(), remainingAcross = horizontalLength(dir);
    Plane planes[2];
    int stored = 0, hits = 0;
    Ray ray{src, dir};
    const std::vector<CollisionRule>& rules = rules_[object->getCollisionType()];

    for (;;) {
        CollisionHit hit;
        Object* other = nullptr;
        const CollisionRule* rule = nullptr;
        for (const CollisionRule& r : rules) {
            for (Object* target : objects_[r.destination]) {
                if (target == object) continue;
                Transform placed = target->getPreviousWorldTransform();
                if (squash != 1) placed = squashing * placed;
                if (hitTest(ray, radius, target, placed, r.method, hit)) {
                    other = target;
                    rule = &r;
                }
            }
        }
        if (!other) break;
        if (++hits >= kMaxHits) {
            object->setWorldPosition(start);
            return;
        }
        const Vector n = hit.normal;
        const Vector centre = ray.pointAt(hit.time);
        Vector contact = centre - n * radius;
        contact.y *= unsquash;
        object->addCollision(records_.take(other, contact, hit));
        other->addCollision(records_.take(object, contact, hit));

        // The plane the centre may not pass, a skin's width out from where
        // it touched; the sweep starts again from it.
        const Plane plane(n, -n.dot(centre) - kSkin);
        const float t = -(n.dot(src) + plane.d) / n.dot(ray.d);
        if (t > 0) {
            src += ray.d * t;
            remaining *= 1 - t;
            remainingAcross *= 1 - t;
        }
        if (rule->response == CollisionRule::kStop) {
            dst = src;
            break;
        }
        const Vector slid = plane.nearest(dst);
        if (stored == 0) {
            dst = slid;
        } else if (stored == 1) {
            if (planes[0].distance(slid) < 0) {
                // Two walls that face each other: no way on.
                if (std::fabs(n.dot(planes[0].n)) >= 1 - kStill) {
                    object->setWorldPosition(start);
                    return;
                }
                dst = alongCrease(plane, planes[0], dst);
            } else {
                dst = slid;
                stored = 0;
            }
        } else {
            if (planes[0].distance(slid) < 0 || planes[1].distance(slid) < 0) {
                dst = src;
                break;
            }
            dst = slid;
            stored = 0;
        }
        Vector newDir = dst - src;
        if (newDir.dot(dir) <= 0) {
            dst = src;
            break;
        }
        if (rule->response == CollisionRule::kSlide) {
            const float length = newDir.length();
            if (length <= kStill) {
                dst = src;
                break;
            }
            if (length > remaining) newDir = newDir * (remaining / length);
        } else if (rule->response == CollisionRule::kSlideNoDescent) {
            const float across = horizontalLength(newDir);
            if (across <= kStill) {
                dst = src;
                break;
            }
            if (across > remainingAcross) newDir = newDir * (remainingAcross / across);
        }
        ray = {src, newDir};
        dst = src + newDir;
        planes[stored++] = plane;
    }
    if (hits > 0) {
        dst.y *= unsquash;
        object->setWorldPosition(dst);
    }
}
