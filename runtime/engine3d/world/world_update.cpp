// Collision rules and the world update.
#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/world/world.h"

namespace {

bool validType(int type) {
    return type >= 0 && type < World::kTypes;
}

}  // namespace

void World::clearCollisions() {
    for (auto& rules : rules_) rules.clear();
}

void World::addCollision(int source, int destination, int method, int response) {
    if (!validType(source) || !validType(destination)) return;
    for (CollisionRule& rule : rules_[source]) {
        if (rule.destination == destination) {
            rule.method = method;
            rule.response = response;
            return;
        }
    }
    rules_[source].push_back({destination, method, response});
}

void World::gatherEnabled() {
    enabled_.clear();
    for (Entity* e = Entity::rootHead(); e; e = e->nextSibling()) e->gatherEnabled(enabled_);
}

void World::update(float elapsed) {
    TriangleTree::resetTrianglesTested();
    // The last update's records go back to the pool, so no object may keep
    // them, hidden ones (which this update skips) included.
    for (Entity* root = Entity::rootHead(); root; root = root->nextSibling())
        for (Entity* e = root; e; e = e->nextInSubtree(root))
            if (Object* o = e->getObject()) o->clearCollisions();
    records_.recycleAll();
    gatherEnabled();
    // Type 0 objects are never targets.
    for (Object* o : enabled_)
        if (const int type = o->getCollisionType(); type != 0 && validType(type)) objects_[type].push_back(o);
    for (Object* o : enabled_) {
        o->beginUpdate(elapsed);
        if (const int type = o->getCollisionType(); type != 0 && validType(type)) collide(o);
        o->endUpdate();
    }
    for (auto& objects : objects_) objects.clear();
}
