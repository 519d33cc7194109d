// The 3D command module: its frame, opened over the scene of a 3D mode and
// closed when that mode ends.
#include "runtime/core/run/modules.h"
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/entity/entity.h"
#include "runtime/engine3d/korvo3d_module.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/engine3d_hooks.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/run/errors.h"

namespace {

void resetResults() {
    for (float& v : k3d.projected) v = 0;
    for (float& v : k3d.tformed) v = 0;
    k3d.picked = World::PickResult{};
}

void defaultLoaderMatrices() {
    k3d.loaderMatrices.clear();
    // Keys are lower-case extensions without the dot, as loadModel looks them up. The 3ds matrix
    // turns (1, 2, 3) into (1, 3, 2); its determinant is -1, which makes the .3ds reader reverse
    // its triangles.
    k3d.loaderMatrices["x"] = geom::Transform();
    // .3ds files are z-up: y and z exchanged.
    k3d.loaderMatrices["3ds"] = geom::Transform(geom::Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), {});
}

}  // namespace

void korvo3d_open(gxGraphics* graphics) {
    // Opening over an open module first frees everything of the old one, so two scenes are never
    // held at once.
    korvo3d_close();
    // Null graphics takes the same error path as a device that makes no scene.
    gxScene* scene = graphics ? graphics->createScene() : nullptr;
    if (!scene) runtimePanic("Unable to create 3D Scene");
    k3d.graphics = graphics;
    k3d.scene = scene;
    k3d.world = new World;
    resetResults();
    defaultLoaderMatrices();
    k3d.listener = nullptr;
    TextureStore::setGraphics(graphics);
    // Every texture loaded by name is mipmapped unless the program says otherwise.
    TextureStore::clearFilters();
    TextureStore::addFilter("", 9);
}

void korvo3d_close() {
    // A non-null scene is the mark of an open module, which lets open, destroy and the mode hook
    // all call this freely.
    if (!k3d.scene) return;
    while (Entity* root = Entity::rootHead()) freeEntity(root);
    // Entities go first, while the brushes, textures, world and scene still exist. The loop asks
    // for the first root again each time, since the one it had is gone.
    k3d.entities.clear();
    k3d.brushes.freeAll();
    k3d.textures.freeAll();
    TextureStore::clearFilters();
    TextureStore::setGraphics(nullptr);
    k3d.loaderMatrices.clear();
    k3d.listener = nullptr;
    delete k3d.world;
    k3d.world = nullptr;
    // The scene is freed through its graphics, so that pointer is cleared last.
    k3d.graphics->freeScene(k3d.scene);
    k3d.scene = nullptr;
    k3d.graphics = nullptr;
}

namespace {

// Graphics3D opens the module over the mode it has just set.
void openOverCurrentMode() {
    korvo3d_open(graphicsState.gfx);
}

}  // namespace

// Only resets the state and registers the hooks; no scene exists until the open hook runs for a 3D
// mode.
bool korvo3d_create() {
    k3d = Korvo3DState{};
    setEngine3DHooks(openOverCurrentMode, korvo3d_close);
    return true;
}

void korvo3d_destroy() {
    // Closing needs the scene and graphics pointers, so it must come before the state is reset.
    korvo3d_close();
    setEngine3DHooks(nullptr, nullptr);
    k3d = Korvo3DState{};
}

void korvo3d_link(SymbolAdder add) {
    linkWorldCommands(add);
    linkCameraCommands(add);
    linkLightCommands(add);
    linkEntityCommands(add);
    linkEntityTransformCommands(add);
    linkTFormCommands(add);
    linkWorldUpdateCommands(add);
    linkCollisionCommands(add);
    linkPickCommands(add);
    linkTextureCommands(add);
    linkBrushCommands(add);
    linkAppearanceCommands(add);
    linkMeshCommands(add);
    linkSurfaceCommands(add);
    linkSpriteCommands(add);
    linkPlaneCommands(add);
    linkAnimationCommands(add);
    linkBspCommands(add);
    linkMd2Commands(add);
    linkTerrainCommands(add);
}
