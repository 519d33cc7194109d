// Loading levels and setting how they are lit.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/bsp/bsp_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "shared/run/command_thunk.h"
#include "shared/util/conversions.h"

namespace {

BspModel* bspArg(int handle) {
    // Narrows a checked model to a level; the message is for a live model of another kind.
    return kindArg(modelArg(handle), &Model::getBsp, "Entity is not a BSP Model");
}

int loadBSP(krStr* file, float gammaAdjust, int parentHandle) {
    const std::string name = krStr::take(file);
    Entity* parent;
    // The parent is resolved before anything is loaded, so a bad parent handle costs no level
    // load.
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    // Textures are looked for beside the level.
    TextureStore::setTexturePath(pathPart(name));
    BspModel* bsp = new BspModel(name, gammaAdjust, k3d.graphics, k3d.scene);
    // Replaced straight after the constructor, ahead of the failure check, so that neither outcome
    // leaves the level's folder in place for later loads.
    TextureStore::setTexturePath(std::string());
    // A constructor returns no result, so failure is read from the object, which is still owned
    // here and must be deleted.
    if (!bsp->isLoaded()) {
        delete bsp;
        return 0;
    }
    return createdEntity(bsp, parent);
}

void bspAmbientLight(int handle, float red, float green, float blue) {
    if (BspModel* bsp = bspArg(handle)) bsp->setAmbient(geom::Vector(red, green, blue) * kByteToUnit);
}

void bspLighting(int handle, int useLightmaps) {
    // Any nonzero value turns lightmaps on.
    if (BspModel* bsp = bspArg(handle)) bsp->setLighting(useLightmaps != 0);
}

}  // namespace

void linkBspCommands(SymbolAdder add) {
    registerCommand<&loadBSP>(add, "%LoadBSP$file#gamma_adj=0%parent=0");
    registerCommand<&bspAmbientLight>(add, "BSPAmbientLight%bsp#red#green#blue");
    registerCommand<&bspLighting>(add, "BSPLighting%bsp%use_lightmaps");
}
