// Texture handles: loading, making, settings, sizes, cube faces, drawing
// buffers and the filter rules.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/geom/geom.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "shared/run/command_thunk.h"

namespace {

// Enters a texture that has frames in the set; one without is freed.
int keepLoaded(Texture* t) {
    // Frame 0 stands for the whole load: a texture without it is deleted here, and the script gets
    // 0 and no handle.
    if (!t->getCanvas(0)) {
        delete t;
        return 0;
    }
    // From here on the texture is in the set that FreeTexture and ClearWorld work on, so the
    // handle is given out only after this step.
    k3d.textures.insert(t);
    return toHandle(t);
}

int loadTexture(krStr* file, int flags) {
    // Taken before the 3D check, so that the string is dealt with on the early return too.
    const std::string name = krStr::take(file);
    if (!need3D()) return 0;
    return keepLoaded(new Texture(name, flags));
}

int loadAnimTexture(krStr* file, int flags, int width, int height, int first, int count) {
    const std::string name = krStr::take(file);
    if (!need3D()) return 0;
    // The cell size and the range of frames are not checked here. If they leave the texture
    // without a frame 0, keepLoaded deletes it and answers 0.
    return keepLoaded(new Texture(name, flags, width, height, first, count));
}

int createTexture(int width, int height, int flags, int frames) {
    if (!need3D()) return 0;
    if (frames <= 0) debugFail("Illegal number of texture frames");
    // No test for frames follows, unlike in keepLoaded: a created texture goes into the set as it
    // is.
    Texture* t = new Texture(width, height, flags, frames);
    k3d.textures.insert(t);
    return toHandle(t);
}

void freeTexture(int texture) {
    // Gets both the lookup and the set, which must be the same set that the loading and creating
    // commands insert into.
    freeKept(texture, textureArg, k3d.textures);
}

void textureBlend(int texture, int blend) {
    if (Texture* t = textureArg(texture)) t->setBlend(blend);
}

void textureCoords(int texture, int coords) {
    if (Texture* t = textureArg(texture)) t->setCoords(coords);
}

void scaleTexture(int texture, float u, float v) {
    // The reciprocal is handed on: a u_scale of 2 becomes 0.5, and 0.25 becomes 4.
    if (Texture* t = textureArg(texture)) t->setScale(1 / u, 1 / v);
}

void rotateTexture(int texture, float angle) {
    // Degrees become radians and the sign is turned, so 90 is handed on as about -1.571.
    if (Texture* t = textureArg(texture)) t->setRotation(-angle * geom::kPi / 180);
}

void positionTexture(int texture, float u, float v) {
    // Negated like the rotation: an offset of 0.25 is handed on as -0.25.
    if (Texture* t = textureArg(texture)) t->setPosition(-u, -v);
}

// Frame 0's canvas, or null for a texture without frames.
gxCanvas* firstFrame(int texture) {
    // Null covers both a bad handle and a texture without frames, so the size commands answer 0
    // and the cube commands do nothing in either case.
    Texture* t = textureArg(texture);
    return t ? t->getCanvas(0) : nullptr;
}

int textureWidth(int texture) {
    gxCanvas* c = firstFrame(texture);
    return c ? c->getWidth() : 0;
}

int textureHeight(int texture) {
    gxCanvas* c = firstFrame(texture);
    return c ? c->getHeight() : 0;
}

krStr* textureName(int texture) {
    Texture* t = textureArg(texture);
    StoredTexture* s = t ? t->getStored() : nullptr;
    // A bad handle and a texture without a stored entry both answer with an empty string, so the
    // script gets a string object on each path.
    return krStr::make(s ? s->name : std::string());
}

void setCubeFace(int texture, int face) {
    // The face is set on frame 0's canvas; this command does not touch further frames of the
    // texture.
    if (gxCanvas* c = firstFrame(texture)) c->setCubeFace(face);
}

void setCubeMode(int texture, int mode) {
    if (gxCanvas* c = firstFrame(texture)) c->setCubeMode(mode);
}

int textureBuffer(int texture, int frame) {
    Texture* t = textureArg(texture);
    // The handle is that of the frame's canvas and not of the texture, so it is not one to pass to
    // the texture commands.
    return t ? toHandle(t->getCanvas(frame)) : 0;
}

void clearTextureFilters() {
    // The filters belong to TextureStore as a whole and not to one texture, hence the static calls
    // without a handle.
    if (need3D()) TextureStore::clearFilters();
}

void textureFilter(krStr* text, int flags) {
    const std::string match = krStr::take(text);
    if (need3D()) TextureStore::addFilter(match, flags);
}

}  // namespace

void linkTextureCommands(SymbolAdder add) {
    registerCommand<&loadTexture>(add, "%LoadTexture$file%flags=1");
    registerCommand<&loadAnimTexture>(add, "%LoadAnimTexture$file%flags%width%height%first%count");
    registerCommand<&createTexture>(add, "%CreateTexture%width%height%flags=0%frames=1");
    registerCommand<&freeTexture>(add, "FreeTexture%texture");
    registerCommand<&textureBlend>(add, "TextureBlend%texture%blend");
    registerCommand<&textureCoords>(add, "TextureCoords%texture%coords");
    registerCommand<&scaleTexture>(add, "ScaleTexture%texture#u_scale#v_scale");
    registerCommand<&rotateTexture>(add, "RotateTexture%texture#angle");
    registerCommand<&positionTexture>(add, "PositionTexture%texture#u_offset#v_offset");
    registerCommand<&textureWidth>(add, "%TextureWidth%texture");
    registerCommand<&textureHeight>(add, "%TextureHeight%texture");
    registerCommand<&textureName>(add, "$TextureName%texture");
    registerCommand<&setCubeFace>(add, "SetCubeFace%texture%face");
    registerCommand<&setCubeMode>(add, "SetCubeMode%texture%mode");
    registerCommand<&textureBuffer>(add, "%TextureBuffer%texture%frame=0");
    registerCommand<&clearTextureFilters>(add, "ClearTextureFilters");
    registerCommand<&textureFilter>(add, "TextureFilter$match_text%texture_flags=0");
}
