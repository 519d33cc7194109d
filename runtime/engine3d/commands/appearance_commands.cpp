// How a model entity looks and when it is drawn, and the brushes of
// entities and surfaces.
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/mesh/surface.h"
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "shared/run/command_thunk.h"

namespace {

void paintEntity(int entity, int brush) {
    // The entity is checked first, so a refused one returns before the brush handle is looked at.
    Model* m = modelArg(entity);
    if (!m) return;
    if (Brush* b = brushArg(brush)) m->setBrush(*b);
}

void entityColor(int entity, float r, float g, float b) {
    // Each component is scaled on its own and not clamped here, so values outside the byte range
    // reach setColor scaled but otherwise unchanged.
    if (Model* m = modelArg(entity)) m->setColor({r * kByteToUnit, g * kByteToUnit, b * kByteToUnit});
}

void entityAlpha(int entity, float alpha) {
    if (Model* m = modelArg(entity)) m->setAlpha(alpha);
}

void entityShininess(int entity, float shininess) {
    if (Model* m = modelArg(entity)) m->setShininess(shininess);
}

// The command takes the frame before the layer index, whereas setTexture wants the layer first;
// keep the swap in the call below when changing either.
void entityTexture(int entity, int texture, int frame, int index) {
    Model* m = modelArg(entity);
    if (!m) return;
    // A model has eight layers; other indices are ignored.
    if (Texture* t = textureArg(texture); t && index >= 0 && index < Brush::kLayers) m->setTexture(index, *t, frame);
}

void entityBlend(int entity, int blend) {
    if (Model* m = modelArg(entity)) m->setBlend(blend);
}

void entityFX(int entity, int fx) {
    if (Model* m = modelArg(entity)) m->setFX(fx);
}

void entityAutoFade(int entity, float nearDist, float farDist) {
    if (Model* m = modelArg(entity)) m->setAutoFade(nearDist, farDist);
}

void entityOrder(int entity, int order) {
    // Uses entityArg and not modelArg because cameras have a drawing order too. The kind check
    // must come before getObject, so that other entities are reported and left alone.
    Entity* e = entityArg(entity);
    if (!e) return;
    if (!e->getModel() && !e->getCamera()) {
        debugFail("Entity is not a model or camera");
        return;
    }
    e->getObject()->setOrder(order);
}

int getEntityBrush(int entity) {
    // A refused handle gives 0, which the script can test as no brush.
    Model* m = modelArg(entity);
    return m ? brushHandleOf(m->getBrush()) : 0;
}

int getSurfaceBrush(int surface) {
    // Surfaces are looked up by their own handle check, not through the model that holds them; a
    // refused one gives 0 here too.
    Surface* s = surfaceArg(surface);
    return s ? brushHandleOf(s->getBrush()) : 0;
}

}  // namespace

// With frame and index both defaulting to 0, EntityTexture called with just an entity and a
// texture sets frame 0 on layer 0.
void linkAppearanceCommands(SymbolAdder add) {
    registerCommand<&paintEntity>(add, "PaintEntity%entity%brush");
    registerCommand<&entityColor>(add, "EntityColor%entity#red#green#blue");
    registerCommand<&entityAlpha>(add, "EntityAlpha%entity#alpha");
    registerCommand<&entityShininess>(add, "EntityShininess%entity#shininess");
    registerCommand<&entityTexture>(add, "EntityTexture%entity%texture%frame=0%index=0");
    registerCommand<&entityBlend>(add, "EntityBlend%entity%blend");
    registerCommand<&entityFX>(add, "EntityFX%entity%fx");
    registerCommand<&entityAutoFade>(add, "EntityAutoFade%entity#near#far");
    registerCommand<&entityOrder>(add, "EntityOrder%entity%order");
    registerCommand<&getEntityBrush>(add, "%GetEntityBrush%entity");
    registerCommand<&getSurfaceBrush>(add, "%GetSurfaceBrush%surface");
}
