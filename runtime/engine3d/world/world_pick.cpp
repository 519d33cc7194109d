// One sweep against one target, and the picks and line-of-sight tests built
// on it.
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/world/world.h"

using geom::Matrix;
using geom::Ray;
using geom::Transform;
using geom::Vector;

// The caller passes the same hit from target to target, and the last one to answer true wins. That
// gives the nearest target only as long as a sweep answers true just for a contact earlier than
// the one hit already holds.
bool World::hitTest(const Ray& ray, float radius, Object* target, const Transform& transform, int method,
                    CollisionHit& hit) {
    switch (method) {
    case CollisionRule::kSphere:
        return hit.sweepSphere(ray, radius, transform.v, target->getCollisionRadii().x);
    case CollisionRule::kPolygon:
        return target->collide(ray, radius, hit, transform);
    case CollisionRule::kBox: {
        // The box is in the target's frame without its scale.
        const Matrix& m = transform.m;
        const Transform rigid(Matrix(m.i.normalized(), m.j.normalized(), m.k.normalized()), transform.v);
        const Transform toBox = rigid.inverse();
        const Ray local{toBox * ray.o, toBox.m * ray.d};
        // A miss must leave here, since hit.normal may still be an earlier target's, already in
        // world space, and must not be turned again.
        if (!hit.sweepBox(local, radius, target->getCollisionBox())) return false;
        hit.normal = rigid.m * hit.normal;
        return true;
    }
    default:
        return false;
    }
}

void World::pick(const Ray& ray, float radius, PickResult& result) {
    gatherEnabled();
    CollisionHit hit;
    Object* picked = nullptr;
    for (Object* o : enabled_)
        if (o->getPickMode() && hitTest(ray, radius, o, o->getWorldTransform(), o->getPickMode(), hit)) picked = o;
    result.entity = picked;
    if (!picked) {
        result.hit.time = 1;
        return;
    }
    result.hit = hit;
    // The ray gives the sphere's centre at contact, and one radius back along the normal is the
    // touched point: centre (0,5,0), normal (0,1,0) and radius 2 give (0,3,0).
    result.position = ray.pointAt(hit.time) - hit.normal * radius;
}

bool World::checkVisible(Entity* source, Entity* destination) {
    gatherEnabled();
    const Vector from = source->getWorldPosition();
    // The direction is the whole offset, not a unit vector, so time 1 is the destination.
    const Ray ray{from, destination->getWorldPosition() - from};
    CollisionHit hit;
    for (Object* o : enabled_) {
        if (o == source || o == destination || !o->getPickMode() || !o->isObscurer()) continue;
        if (hitTest(ray, 0, o, o->getWorldTransform(), o->getPickMode(), hit)) return false;
    }
    return true;
}
