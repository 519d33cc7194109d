/*
 * Serves contact records from a free list, allocating only when it is empty; each record sits in
 * exactly one of the two lists, so the destructor deletes it once.
 */
#include "runtime/engine3d/collision/collision_record.h"

CollisionRecordPool::~CollisionRecordPool() {
    for (CollisionRecord* r : free_) delete r;
    for (CollisionRecord* r : used_) delete r;
}

CollisionRecord* CollisionRecordPool::take(Entity* other, const geom::Vector& point, const CollisionHit& hit) {
    CollisionRecord* r;
    if (free_.empty()) {
        r = new CollisionRecord;
    } else {
        r = free_.back();
        free_.pop_back();
    }
    used_.push_back(r);
    *r = {other, point, hit};
    return r;
}

void CollisionRecordPool::recycleAll() {
    free_.insert(free_.end(), used_.begin(), used_.end());
    used_.clear();
}

// Free records need no visit, since take overwrites all their fields.
void CollisionRecordPool::forget(const std::unordered_set<Entity*>& gone) {
    for (CollisionRecord* r : used_)
        if (gone.count(r->other)) r->other = nullptr;
}
