// Making sprites and setting how their quad is placed.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "runtime/engine3d/sprite/sprite.h"
#include "runtime/engine3d/texture/texture.h"
#include "shared/run/command_thunk.h"

namespace {

// Blend of a sprite loaded with these texture flags: masked ones are solid,
// alpha ones blend by alpha, the rest add.
int loadedBlend(int textureFlags) {
    // Bit 4 is tested first and so wins over bit 2: flags 6 give blend 0, flags 2 give 1, and the
    // command's default flags of 1 give 3.
    if (textureFlags & 4) return 0;
    return (textureFlags & 2) ? 1 : 3;
}

// The result may be null, so each setter below tests it before use and otherwise does nothing.
Sprite* spriteArg(int handle) {
    return kindArg(modelArg(handle), &Model::getSprite, "Entity is not a sprite");
}

// A new full-bright sprite, entered as every creating command does.
int enter(Sprite* sprite, Entity* parent) {
    sprite->setFX(1);
    return createdEntity(sprite, parent);
}

int createSprite(int parentHandle) {
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    return enter(new Sprite(k3d.graphics), parent);
}

int loadSprite(krStr* file, int textureFlags, int parentHandle) {
    // Taking the string comes before the checks, so it also happens when the command returns 0
    // early.
    const std::string name = krStr::take(file);
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    const Texture texture(name, textureFlags);
    // Without a frame 0 the command gives up here, before the sprite is allocated, so there is
    // nothing to free.
    if (!texture.getCanvas(0)) return 0;
    Sprite* sprite = new Sprite(k3d.graphics);
    sprite->setTexture(0, texture, 0);
    sprite->setBlend(loadedBlend(textureFlags));
    return enter(sprite, parent);
}

void rotateSprite(int sprite, float angle) {
    // Scripts give degrees and setRotation gets radians: 90 is passed on as about 1.571.
    if (Sprite* s = spriteArg(sprite)) s->setRotation(angle * geom::kDegToRad);
}

void scaleSprite(int sprite, float x, float y) {
    if (Sprite* s = spriteArg(sprite)) s->setScale(x, y);
}

void handleSprite(int sprite, float x, float y) {
    if (Sprite* s = spriteArg(sprite)) s->setHandle(x, y);
}

void spriteViewMode(int sprite, int mode) {
    if (Sprite* s = spriteArg(sprite)) s->setViewMode(mode);
}

}  // namespace

// Each string gives the command's name, with a type mark in front if it returns a value, then its
// parameters in the order of the C++ function. The marks %, # and $ go with int, float and krStr*,
// so a changed signature needs its string changed too.
void linkSpriteCommands(SymbolAdder add) {
    registerCommand<&createSprite>(add, "%CreateSprite%parent=0");
    registerCommand<&loadSprite>(add, "%LoadSprite$file%texture_flags=1%parent=0");
    registerCommand<&rotateSprite>(add, "RotateSprite%sprite#angle");
    registerCommand<&scaleSprite>(add, "ScaleSprite%sprite#x_scale#y_scale");
    registerCommand<&handleSprite>(add, "HandleSprite%sprite#x_handle#y_handle");
    registerCommand<&spriteViewMode>(add, "SpriteViewMode%sprite%view_mode");
}
