// Collision settings of entities and the collisions of the last update.
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

using geom::Vector;

namespace {

void resetEntity(int entity) {
    if (Object* o = objectArg(entity)) o->reset();
}

// The type is checked before anything changes, so a refused value leaves the whole subtree as it
// was.
void entityType(int entity, int type, int recursive) {
    Object* o = objectArg(entity);
    if (!o) return;
    // Valid types run from 0 to kTypes - 1. The return is still needed after debugFail, because
    // outside debug runs execution carries on past it.
    if (type < 0 || type >= World::kTypes) {
        debugFail("EntityType ID must be in the range 0...999");
        return;
    }
    // Passing o to nextInSubtree keeps the walk inside the subtree of the starting entity. Without
    // the recursive flag the step yields null, so the loop body runs once, for o itself.
    for (Entity* e = o; e; e = recursive ? e->nextInSubtree(o) : nullptr) {
        // Entities that are not Objects hold no collision type. They are passed over, but the walk
        // still goes on to their children.
        if (Object* each = e->getObject()) {
            each->setCollisionType(type);
            each->reset();
        }
    }
}

int getEntityType(int entity) {
    Object* o = objectArg(entity);
    return o ? o->getCollisionType() : 0;
}

void entityPickMode(int entity, int mode, int obscurer) {
    if (Object* o = objectArg(entity)) {
        o->setPickMode(mode);
        o->setObscurer(obscurer != 0);
    }
}

// A y radius of 0 means "same as x": radii 2 and 0 give {2, 2, 2}, while 2 and 3 give {2, 3, 2}.
// The z radius repeats x in both cases, so the shape stays round about the y axis.
void entityRadius(int entity, float x, float y) {
    if (Object* o = objectArg(entity)) o->setCollisionRadii({x, y != 0 ? y : x, x});
}

// The given position is one corner of the box and not its centre. To centre a box 2 units wide on
// the entity, x must be -1, which spans -1 to 1.
void entityBox(int entity, float x, float y, float z, float width, float height, float depth) {
    if (Object* o = objectArg(entity)) {
        geom::Box box;
        box.add({x, y, z});
        box.add({x + width, y + height, z + depth});
        o->setCollisionBox(box);
    }
}

// Returns the first match in the order of the collision list, even if several entities of that
// type were hit. The type compared is the one the other object has now, not one stored in the
// record.
int entityCollided(int entity, int type) {
    Object* o = objectArg(entity);
    if (!o) return 0;
    for (const CollisionRecord* r : o->getCollisions()) {
        // A record may have no other entity, and the other entity may not be an Object; neither
        // can match a type.
        Object* other = r->other ? r->other->getObject() : nullptr;
        if (other && other->getCollisionType() == type) return toHandle(other);
    }
    return 0;
}

int countCollisions(int entity) {
    Object* o = objectArg(entity);
    return o ? static_cast<int>(o->getCollisions().size()) : 0;
}

// The record at a 1-based index; null (after the error in debug runs)
// outside the list.
const CollisionRecord* collisionArg(int entity, int index) {
    Object* o = objectArg(entity);
    if (!o) return nullptr;
    const auto& list = o->getCollisions();
    // With three records, 1 to 3 are accepted while 0 and 4 are refused. CountCollisions gives the
    // highest valid index. The size is cast so that the comparison is made between signed numbers.
    if (index < 1 || index > static_cast<int>(list.size())) {
        debugFail("Collision index out of range");
        return nullptr;
    }
    return list[index - 1];
}

// The axis is a member pointer fixed at compile time, so one body serves CollisionX, CollisionY
// and CollisionZ. A bad index reads as 0, which a script cannot tell from a real coordinate of 0.
template <float Vector::*Axis>
float collisionPoint(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? r->point.*Axis : 0;
}

// The normal is kept in the record's hit, together with the time, surface and triangle, whereas
// the contact point sits on the record itself.
template <float Vector::*Axis>
float collisionNormal(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? r->hit.normal.*Axis : 0;
}

float collisionTime(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? r->hit.time : 0;
}

int collisionEntity(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? toHandle(r->other) : 0;
}

int collisionSurface(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? toHandle(r->hit.surface) : 0;
}

// The triangle number is handed out as stored, without a shift to the 1-based counting used for
// the collision index. Since 0 is also the answer for a bad index, scripts should check the index
// against CountCollisions first.
int collisionTriangle(int entity, int index) {
    const CollisionRecord* r = collisionArg(entity, index);
    return r ? r->hit.triangle : 0;
}

}  // namespace

// The template commands are registered once for each axis, so every script name gets its own
// instantiation. Defaults sit in the strings: EntityType without its last argument changes only
// the given entity, and EntityPickMode makes it an obscurer.
void linkCollisionCommands(SymbolAdder add) {
    registerCommand<&resetEntity>(add, "ResetEntity%entity");
    registerCommand<&entityType>(add, "EntityType%entity%collision_type%recursive=0");
    registerCommand<&getEntityType>(add, "%GetEntityType%entity");
    registerCommand<&entityPickMode>(add, "EntityPickMode%entity%pick_geometry%obscurer=1");
    registerCommand<&entityRadius>(add, "EntityRadius%entity#x_radius#y_radius=0");
    registerCommand<&entityBox>(add, "EntityBox%entity#x#y#z#width#height#depth");
    registerCommand<&entityCollided>(add, "%EntityCollided%entity%type");
    registerCommand<&countCollisions>(add, "%CountCollisions%entity");
    registerCommand<&collisionPoint<&Vector::x>>(add, "#CollisionX%entity%collision_index");
    registerCommand<&collisionPoint<&Vector::y>>(add, "#CollisionY%entity%collision_index");
    registerCommand<&collisionPoint<&Vector::z>>(add, "#CollisionZ%entity%collision_index");
    registerCommand<&collisionNormal<&Vector::x>>(add, "#CollisionNX%entity%collision_index");
    registerCommand<&collisionNormal<&Vector::y>>(add, "#CollisionNY%entity%collision_index");
    registerCommand<&collisionNormal<&Vector::z>>(add, "#CollisionNZ%entity%collision_index");
    registerCommand<&collisionTime>(add, "#CollisionTime%entity%collision_index");
    registerCommand<&collisionEntity>(add, "%CollisionEntity%entity%collision_index");
    registerCommand<&collisionSurface>(add, "%CollisionSurface%entity%collision_index");
    registerCommand<&collisionTriangle>(add, "%CollisionTriangle%entity%collision_index");
}
