#pragma once
// One collision of an object in the last world update, and the pool the
// records come from: taken during an update, all returned at the start of
// the next, never deleted before the pool, so an object's list of them stays
// valid until the next update.
#include <unordered_set>
#include <vector>

#include "runtime/engine3d/collision/collision_hit.h"

class Entity;

struct CollisionRecord {
    Entity* other = nullptr;  // null once that entity has been freed
    geom::Vector point;       // the contact, in world space
    CollisionHit hit;
};

class CollisionRecordPool {
public:
    CollisionRecordPool() = default;
    CollisionRecordPool(const CollisionRecordPool&) = delete;
    CollisionRecordPool& operator=(const CollisionRecordPool&) = delete;
    ~CollisionRecordPool();

    CollisionRecord* take(Entity* other, const geom::Vector& point, const CollisionHit& hit);
    // Every record in use goes back to the free list.
    void recycleAll();
    // Records that name one of these entities stop naming it.
    void forget(const std::unordered_set<Entity*>& gone);

private:
    std::vector<CollisionRecord*> free_, used_;
};
