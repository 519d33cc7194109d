#include "runtime/engine3d/module/korvo3d_state.h"

#include "shared/run/errors.h"
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/entity/listener.h"

Korvo3DState k3d;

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

static Entity* liveEntity(int handle) {
    Entity* e = reinterpret_cast<Entity*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    return k3d.entities.count(e) ? e : nullptr;
}

template <typename T>
static T* liveHandle(const std::unordered_set<T*>& set, int handle, const char* message) {
    T* p = reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    if (set.count(p)) return p;
    debugFail(message);
    return nullptr;
}

Brush* brushArg(int handle) {
    return liveHandle(k3d.brushes, handle, "Brush does not exist");
}

Texture* textureArg(int handle) {
    return liveHandle(k3d.textures, handle, "Texture does not exist");
}

template <typename T>
static void freeAll(std::unordered_set<T*>& set) {
    while (!set.empty()) {
        T* p = *set.begin();
        set.erase(set.begin());
        delete p;
    }
}

void freeAllBrushes() {
    freeAll(k3d.brushes);
}

void freeAllTextures() {
    freeAll(k3d.textures);
}

Entity* entityArg(int handle) {
    Entity* e = liveEntity(handle);
    if (!e) debugFail("Entity does not exist");
    return e;
}

bool parentArg(int handle, Entity*& parent) {
    parent = nullptr;
    if (!handle) return true;
    parent = liveEntity(handle);
    if (!parent) debugFail("Parent entity does not exist");
    return parent != nullptr;
}

Object* objectArg(int handle) {
    Entity* e = entityArg(handle);
    if (!e) return nullptr;
    Object* o = e->getObject();
    if (!o) debugFail("Entity is not an object");
    return o;
}

Camera* cameraArg(int handle) {
    Entity* e = entityArg(handle);
    if (!e) return nullptr;
    Camera* c = e->getCamera();
    if (!c) debugFail("Entity is not a camera");
    return c;
}

Light* lightArg(int handle) {
    Entity* e = entityArg(handle);
    if (!e) return nullptr;
    Light* l = e->getLight();
    if (!l) debugFail("Entity is not a light");
    return l;
}

void insertEntity(Entity* entity) {
    for (Entity* e = entity; e; e = e->nextInSubtree(entity)) {
        k3d.entities.insert(e);
        e->setVisible(true);
        e->setEnabled(true);
        if (Object* o = e->getObject()) o->reset();
    }
}

void freeEntity(Entity* entity) {
    std::unordered_set<Entity*> gone;
    for (Entity* e = entity; e; e = e->nextInSubtree(entity)) {
        k3d.entities.erase(e);
        gone.insert(e);
        if (e == k3d.listener) k3d.listener = nullptr;
    }
    if (k3d.world) k3d.world->forgetEntities(gone);
    if (gone.count(k3d.picked.entity)) k3d.picked.entity = nullptr;
    delete entity;
}
