// Terrains: made flat or from a height image, their detail and shading,
// heights at grid points and the surface under a world point.
#include <algorithm>
#include <string>

#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/image_file.h"

#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "runtime/engine3d/terrain/terrain.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/run/command_thunk.h"
#include "shared/run/errors.h"

namespace {

Terrain* terrainArg(int handle) {
    return kindArg(modelArg(handle), &Model::getTerrain, "Entity is not a terrain");
}

// Sides are powers of two up to the largest grid, in every run.
int shiftOrFail(int side) {
    // The grid stores a side as its exponent, so 64 becomes shift 6. A side that is not allowed
    // comes back negative.
    const int shift = TerrainGrid::shiftOf(side);
    // What follows relies on runtimePanic not returning; otherwise a negative shift would go on to
    // the Terrain constructor.
    if (shift < 0) runtimePanic("Illegal terrain size");
    return shift;
}

int createTerrain(int side, int parentHandle) {
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    // The size is judged after the 3D and parent checks, so a call that fails those returns 0
    // without reaching the panic.
    const int shift = shiftOrFail(side);
    return createdEntity(new Terrain(k3d.graphics, shift), parent);
}

int loadTerrain(krStr* file, int parentHandle) {
    const std::string name = krStr::take(file);
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    // Sides beyond the largest grid are refused from the header, before a
    // picture that size is decoded.
    if (const auto sides = host::ImageFile::headerSize(host::resolvePath(name))) {
        // Only pictures over the limit are refused here. A smaller one with unequal sides, or a
        // side that is not a power of two, passes and is caught after decoding. A file whose
        // header gives no size also goes on, and is left to the load below.
        const auto [width, height] = *sides;
        if (std::max(width, height) > 1 << TerrainGrid::kMaxShift)
            runtimePanic(width == height ? "Illegal terrain size" : "Terrain must be square");
    }
    gxGraphics* graphics = k3d.graphics;
    gxCanvas* image = graphics->loadCanvas(name, gxCanvas::kSystemArgb);
    // The heights are read straight from the locked pixels, so an image that cannot be locked is
    // freed and then treated like one that failed to load.
    if (image && !image->lock()) {
        graphics->freeCanvas(image);
        image = nullptr;
    }
    if (!image) runtimePanic("Unable to load heightmap image");
    const int width = image->getWidth(), height = image->getHeight();
    // Unequal sides give -1 without asking shiftOf, so both kinds of refusal share one cleanup
    // path. The message is then chosen by comparing the sides again.
    const int shift = width == height ? TerrainGrid::shiftOf(width) : -1;
    if (shift < 0) {
        // The image is released before the panic, because the normal release further down is not
        // reached on this path.
        image->unlock();
        graphics->freeCanvas(image);
        runtimePanic(width == height ? "Illegal terrain size" : "Terrain must be square");
    }
    Terrain* terrain = new Terrain(graphics, shift);
    // The lambda holds a bare pointer and reads with getPixelFast, so the heights must be fetched
    // during this call, while the image is still locked and not yet freed.
    terrain->getGrid().setHeightsFromImage([image](int x, int y) { return image->getPixelFast(x, y); });
    image->unlock();
    graphics->freeCanvas(image);
    return createdEntity(terrain, parent);
}

void terrainDetail(int terrain, int detail, int morph) {
    if (Terrain* t = terrainArg(terrain)) t->getGrid().setDetail(detail, morph != 0);
}

void terrainShading(int terrain, int enable) {
    if (Terrain* t = terrainArg(terrain)) t->getGrid().setShading(enable != 0);
}

// Each of TerrainX, TerrainY and TerrainZ works out the whole surface point and returns one
// coordinate of it, so a script that wants all three pays for surfacePoint three times.
template <float geom::Vector::*Coordinate>
float surfaceCoordinate(int terrain, float x, float y, float z) {
    Terrain* t = terrainArg(terrain);
    return t ? t->surfacePoint({x, y, z}).*Coordinate : 0;
}

int terrainSize(int terrain) {
    Terrain* t = terrainArg(terrain);
    return t ? t->getSize() : 0;
}

// Here x and z are whole grid numbers, not the world positions that surfaceCoordinate takes as
// floats.
float terrainHeight(int terrain, int x, int z) {
    Terrain* t = terrainArg(terrain);
    return t ? t->getHeight(x, z) : 0;
}

void modifyTerrain(int terrain, int x, int z, float height, int realtime) {
    if (Terrain* t = terrainArg(terrain)) t->setHeight(x, z, height, realtime != 0);
}

}  // namespace

void linkTerrainCommands(SymbolAdder add) {
    registerCommand<&createTerrain>(add, "%CreateTerrain%grid_size%parent=0");
    registerCommand<&loadTerrain>(add, "%LoadTerrain$heightmap_file%parent=0");
    registerCommand<&terrainDetail>(add, "TerrainDetail%terrain%detail_level%morph=0");
    registerCommand<&terrainShading>(add, "TerrainShading%terrain%enable");
    registerCommand<&surfaceCoordinate<&geom::Vector::x>>(add, "#TerrainX%terrain#world_x#world_y#world_z");
    registerCommand<&surfaceCoordinate<&geom::Vector::y>>(add, "#TerrainY%terrain#world_x#world_y#world_z");
    registerCommand<&surfaceCoordinate<&geom::Vector::z>>(add, "#TerrainZ%terrain#world_x#world_y#world_z");
    registerCommand<&terrainSize>(add, "%TerrainSize%terrain");
    registerCommand<&terrainHeight>(add, "#TerrainHeight%terrain%terrain_x%terrain_z");
    registerCommand<&modifyTerrain>(add, "ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0");
}
