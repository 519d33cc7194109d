// Brush handles: making, loading with a texture, and their settings.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

namespace {

// Every brush made in this group passes through here: it must be in k3d.brushes because freeBrush
// releases handles against that same set.
int keepBrush(Brush* b) {
    k3d.brushes.insert(b);
    return toHandle(b);
}

int createBrush(float r, float g, float b) {
    if (!need3D()) return 0;
    Brush* brush = new Brush;
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2; nothing is clamped here.
    brush->setColor({r / 255, g / 255, b / 255});
    return keepBrush(brush);
}

int loadBrush(krStr* file, int flags, float uScale, float vScale) {
    // Taken before need3D is asked, so the refusing path has no string left to deal with.
    const std::string name = krStr::take(file);
    if (!need3D()) return 0;
    Texture texture(name, flags);
    // A missing first canvas means the texture did not load; no brush has been allocated yet, so
    // returning is enough.
    if (!texture.getCanvas(0)) return 0;
    // The scale is inverted: a u_scale of 2 sets 0.5. At 1 by 1 the texture's own scale is left
    // untouched.
    if (uScale != 1 || vScale != 1) texture.setScale(1 / uScale, 1 / vScale);
    Brush* brush = new Brush;
    brush->setTexture(0, texture, 0);
    return keepBrush(brush);
}

void freeBrush(int brush) {
    freeKept(brush, brushArg, k3d.brushes);
}

void brushColor(int brush, float r, float g, float b) {
    if (Brush* br = brushArg(brush)) br->setColor({r / 255, g / 255, b / 255});
}

void brushAlpha(int brush, float alpha) {
    if (Brush* b = brushArg(brush)) b->setAlpha(alpha);
}

void brushShininess(int brush, float shininess) {
    if (Brush* b = brushArg(brush)) b->setShininess(shininess);
}

void brushTexture(int brush, int texture, int frame, int index) {
    Brush* b = brushArg(brush);
    if (!b) return;
    if (Texture* t = textureArg(texture)) b->setTexture(index, *t, frame);
}

int getBrushTexture(int brush, int index) {
    Brush* b = brushArg(brush);
    if (!b) return 0;
    // Each call makes a new Texture object and keeps it in k3d.textures, so asking twice for the
    // same layer gives two handles, each to be released separately.
    Texture* t = new Texture(b->getTexture(index));
    k3d.textures.insert(t);
    return toHandle(t);
}

void brushBlend(int brush, int blend) {
    if (Brush* b = brushArg(brush)) b->setBlend(blend);
}

void brushFX(int brush, int fx) {
    if (Brush* b = brushArg(brush)) b->setFX(fx);
}

}  // namespace

// CreateBrush without arguments gives white, as its three defaults of 255 become 1.
void linkBrushCommands(SymbolAdder add) {
    registerCommand<&createBrush>(add, "%CreateBrush#red=255#green=255#blue=255");
    registerCommand<&loadBrush>(add, "%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1");
    registerCommand<&freeBrush>(add, "FreeBrush%brush");
    registerCommand<&brushColor>(add, "BrushColor%brush#red#green#blue");
    registerCommand<&brushAlpha>(add, "BrushAlpha%brush#alpha");
    registerCommand<&brushShininess>(add, "BrushShininess%brush#shininess");
    registerCommand<&brushTexture>(add, "BrushTexture%brush%texture%frame=0%index=0");
    registerCommand<&getBrushTexture>(add, "%GetBrushTexture%brush%index=0");
    registerCommand<&brushBlend>(add, "BrushBlend%brush%blend");
    registerCommand<&brushFX>(add, "BrushFX%brush%fx");
}
