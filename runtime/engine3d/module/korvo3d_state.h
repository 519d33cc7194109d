#pragma once
// State of the 3D command module, shared by its command files, and the
// checks every 3D command makes. Entity handles are object addresses; they
// are always looked up in the live set. A failed check is a runtime error
// while the debug flag is set; otherwise the command does nothing (and
// answers 0).
#include <cstdint>
#include <map>
#include <string>

#include "runtime/engine3d/geom/geom.h"
#include "runtime/engine3d/world/world.h"
#include "shared/handles/handle_registry.h"
#include "shared/host/command_table.h"

class Entity;
class Object;
class Camera;
class Light;
class Listener;
class gxScene;
class gxGraphics;
class Brush;
class Texture;

struct Korvo3DState {
    gxGraphics* graphics = nullptr;
    gxScene* scene = nullptr;  // null while no 3D mode is open
    World* world = nullptr;    // made and deleted with the scene
    HandleRegistry<Entity> entities;
    // Brush and texture handles the commands made; kept in every run.
    HandleRegistry<Brush> brushes;
    HandleRegistry<Texture> textures;
    std::map<std::string, geom::Transform> loaderMatrices;
    Listener* listener = nullptr;
    int trisRendered = 0;
    float projected[3] = {0, 0, 0};
    float tformed[3] = {0, 0, 0};
    World::PickResult picked;  // of the last pick command
};

extern Korvo3DState k3d;

int toHandle(const void* object);

// The checks. Each answers false (or null) after reporting in debug runs.
bool need3D();
Entity* entityArg(int handle);
// 0 is no parent (true, null); anything else must be a live entity.
bool parentArg(int handle, Entity*& parent);
Object* objectArg(int handle);
Camera* cameraArg(int handle);
Light* lightArg(int handle);
// A live brush or texture handle, else "Brush does not exist" or "Texture
// does not exist" in debug runs and null.
Brush* brushArg(int handle);
Texture* textureArg(int handle);
// Raises `message` in debug runs.
void debugFail(const char* message);
// `from` seen as one of its kinds through its query `kindOf` (getCamera,
// getSprite...): null for a null `from`, and null after `notKind` in debug
// runs when it is not of that kind.
template <class Kind, class From>
Kind* kindArg(From* from, Kind* (From::*kindOf)(), const char* notKind) {
    if (!from) return nullptr;
    Kind* kind = (from->*kindOf)();
    if (!kind) debugFail(notKind);
    return kind;
}
// Frees the brush or texture a handle names and drops it from its live set;
// 0 is ignored, and an unknown handle fails the check of `arg`.
template <class T>
void freeKept(int handle, T* (*arg)(int), HandleRegistry<T>& live) {
    if (!handle) return;
    if (T* object = arg(handle)) {
        live.erase(object);
        delete object;
    }
}

// The last step of every creating command, over the entity and its subtree:
// entered in the live set, shown, enabled and reset.
void insertEntity(Entity* entity);
// The end of a creating command: the new entity put under `parent` (null:
// none), inserted, and its handle.
int createdEntity(Entity* entity, Entity* parent);
// Frees an entity with its subtree, dropping them from the live set (and the
// listener, the picked entity and the last update's collision records when
// they name one of them).
void freeEntity(Entity* entity);

// The command files.
void linkWorldCommands(SymbolAdder add);
void linkCameraCommands(SymbolAdder add);
void linkLightCommands(SymbolAdder add);
void linkEntityCommands(SymbolAdder add);
void linkEntityTransformCommands(SymbolAdder add);
void linkTFormCommands(SymbolAdder add);
void linkWorldUpdateCommands(SymbolAdder add);
void linkCollisionCommands(SymbolAdder add);
void linkPickCommands(SymbolAdder add);
void linkTextureCommands(SymbolAdder add);
void linkBrushCommands(SymbolAdder add);
void linkAppearanceCommands(SymbolAdder add);
void linkMeshCommands(SymbolAdder add);
void linkSurfaceCommands(SymbolAdder add);
void linkSpriteCommands(SymbolAdder add);
void linkPlaneCommands(SymbolAdder add);
void linkAnimationCommands(SymbolAdder add);
void linkBspCommands(SymbolAdder add);
void linkMd2Commands(SymbolAdder add);
void linkTerrainCommands(SymbolAdder add);
