/*
 * Turns the integer handles that programs pass into checked live objects, and brings entities into
 * and out of the shared module state. The kind checks go through entityArg first, so a handle
 * missing from the live set is turned down before its object is asked for its kind. Inserting and
 * freeing both walk the whole subtree, so children are entered and dropped together with their
 * root.
 */
#include "runtime/engine3d/module/korvo3d_state.h"

#include <unordered_set>

#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/entity/listener.h"
#include "shared/run/errors.h"

Korvo3DState k3d;

// The handle is the address cut to an int; null becomes 0, the value parentArg reads as no parent.
int toHandle(const void* object) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(object));
}

void debugFail(const char* message) {
    if (debugMode) runtimePanic(message);
}

bool need3D() {
    if (k3d.scene) return true;
    debugFail("3D Graphics mode not set");
    return false;
}

Brush* brushArg(int handle) {
    return k3d.brushes.check(handle, "Brush does not exist");
}

Texture* textureArg(int handle) {
    return k3d.textures.check(handle, "Texture does not exist");
}

Entity* entityArg(int handle) {
    return k3d.entities.check(handle, "Entity does not exist");
}

bool parentArg(int handle, Entity*& parent) {
    parent = nullptr;
    if (!handle) return true;
    parent = k3d.entities.check(handle, "Parent entity does not exist");
    return parent != nullptr;
}

Object* objectArg(int handle) {
    return kindArg(entityArg(handle), &Entity::getObject, "Entity is not an object");
}

Camera* cameraArg(int handle) {
    return kindArg(entityArg(handle), &Entity::getCamera, "Entity is not a camera");
}

Light* lightArg(int handle) {
    return kindArg(entityArg(handle), &Entity::getLight, "Entity is not a light");
}

void insertEntity(Entity* entity) {
    for (Entity* e = entity; e; e = e->nextInSubtree(entity)) {
        k3d.entities.insert(e);
        e->setVisible(true);
        e->setEnabled(true);
        if (Object* o = e->getObject()) o->reset();
    }
}

int createdEntity(Entity* entity, Entity* parent) {
    entity->setParent(parent);
    insertEntity(entity);
    return toHandle(entity);
}

void freeEntity(Entity* entity) {
    std::unordered_set<Entity*> gone;
    // The walk ends before the delete, because it follows links held by the very entities being
    // freed.
    for (Entity* e = entity; e; e = e->nextInSubtree(entity)) {
        k3d.entities.erase(e);
        gone.insert(e);
        if (e == k3d.listener) k3d.listener = nullptr;
    }
    // Told before the delete, while the pointers in the set still name existing entities.
    if (k3d.world) k3d.world->forgetEntities(gone);
    if (gone.count(k3d.picked.entity)) k3d.picked.entity = nullptr;
    delete entity;
}
