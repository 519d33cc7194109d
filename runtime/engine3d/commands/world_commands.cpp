// The global 3D settings and world commands.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/entity/entity.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/terrain/terrain_grid.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/gxscene.h"
#include "shared/run/command_thunk.h"

namespace {

void loaderMatrix(krStr* ext, float xx, float xy, float xz, float yx, float yy, float yz, float zx, float zy,
                  float zz) {
    const std::string key = krStr::take(ext);
    // The file extension is the key, used just as the script wrote it, and a second call for it
    // replaces the earlier matrix. The empty braces leave the transform without an offset. No 3D
    // check is made, since only the stored table is touched.
    k3d.loaderMatrices[key] = geom::Transform(geom::Matrix({xx, xy, xz}, {yx, yy, yz}, {zx, zy, zz}), {});
}

int hwTexUnits() {
    return need3D() ? k3d.scene->hwTexUnits() : 0;
}

int gfxDriverCaps3D() {
    return need3D() ? k3d.scene->gfxDriverCaps3D() : 0;
}

// The setter is a template argument, so each switch command is its own instantiation of this body
// and differs only in the gxScene method it calls.
template <void (gxScene::*Switch)(bool)>
void sceneSwitch(int enable) {
    if (need3D()) (k3d.scene->*Switch)(enable != 0);
}

void ambientLight(float r, float g, float b) {
    if (!need3D()) return;
    // Scripts give colors as 0 to 255 and the scene gets 0 to 1: 51 becomes 0.2. Values outside
    // the range are not clamped here.
    const float rgb[3] = {r / 255, g / 255, b / 255};
    k3d.scene->setAmbient(rgb);
}

int trisRendered() {
    // The number was stored by the last RenderWorld, so it needs no scene and no 3D check.
    return k3d.trisRendered;
}

float stats3D(int type) {
    switch (type) {
    // The counts are returned as floats, which hold whole numbers exactly only up to 16777216. An
    // unknown type answers 0.
    case 0: return static_cast<float>(TriangleTree::trianglesTested());
    case 1: return static_cast<float>(TerrainGrid::mostVertices());
    case 2: return static_cast<float>(TerrainGrid::mostTriangles());
    default: return 0;
    }
}

void clearWorld(int entities, int brushes, int textures) {
    // The first root is fetched afresh each round, because a freed entity cannot be used to step
    // to the next one. The loop ends only if freeEntity takes that root off the list.
    if (entities)
        while (Entity* root = Entity::rootHead()) freeEntity(root);
    if (brushes) k3d.brushes.freeAll();
    if (textures) k3d.textures.freeAll();
}

int activeTextures() {
    // Counts what the texture store holds, not the handles kept in k3d.textures.
    return TextureStore::liveCount();
}

}  // namespace

void linkWorldCommands(SymbolAdder add) {
    registerCommand<&loaderMatrix>(add, "LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz");
    registerCommand<&hwTexUnits>(add, "%HWTexUnits");
    registerCommand<&gfxDriverCaps3D>(add, "%GfxDriverCaps3D");
    registerCommand<&sceneSwitch<&gxScene::setHWMultiTex>>(add, "HWMultiTex%enable");
    registerCommand<&sceneSwitch<&gxScene::setWBuffer>>(add, "WBuffer%enable");
    registerCommand<&sceneSwitch<&gxScene::setDither>>(add, "Dither%enable");
    registerCommand<&sceneSwitch<&gxScene::setAntialias>>(add, "AntiAlias%enable");
    registerCommand<&sceneSwitch<&gxScene::setWireframe>>(add, "WireFrame%enable");
    registerCommand<&ambientLight>(add, "AmbientLight#red#green#blue");
    registerCommand<&trisRendered>(add, "%TrisRendered");
    registerCommand<&stats3D>(add, "#Stats3D%type");
    registerCommand<&clearWorld>(add, "ClearWorld%entities=1%brushes=1%textures=1");
    registerCommand<&activeTextures>(add, "%ActiveTextures");
}
