// Entity lifetime, hierarchy, names and classes.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

namespace {

// Only Objects can be copied, because copyTree belongs to Object; any other entity gives 0. The
// parent is resolved before the copy is made, so a bad parent handle leaves no stray copy behind.
int copyEntity(int entity, int parentHandle) {
    Entity* e = entityArg(entity);
    Entity* parent = nullptr;
    if (!e || !need3D() || !parentArg(parentHandle, parent)) return 0;
    Object* source = e->getObject();
    Object* copy = source ? source->copyTree() : nullptr;
    if (!copy) return 0;
    return createdEntity(copy, parent);
}

// Handle 0 is accepted and does nothing. It is sorted out before entityArg, so it never reaches
// the handle check.
void freeEntityCommand(int entity) {
    if (!entity) return;
    if (Entity* e = entityArg(entity)) freeEntity(e);
}

void hideEntity(int entity) {
    if (Entity* e = entityArg(entity)) {
        e->setVisible(false);
        e->setEnabled(false);
    }
}

// Restores both flags that HideEntity clears. Objects are also reset, which hiding does not do.
void showEntity(int entity) {
    if (Entity* e = entityArg(entity)) {
        e->setVisible(true);
        e->setEnabled(true);
        if (Object* o = e->getObject()) o->reset();
    }
}

void entityParent(int entity, int parentHandle, int global) {
    Entity* e = entityArg(entity);
    Entity* parent = nullptr;
    if (!e || !need3D() || !parentArg(parentHandle, parent)) return;
    // Refused in every run: a cycle would leave the subtree unreachable and
    // every walk over it endless.
    if (parent && parent->isSelfOrAncestor(e)) {
        debugFail("Entity cannot be parented to itself!");
        return;
    }
    // Nothing is touched when the parent stays the same, so the reset in the local branch is
    // skipped too.
    if (parent == e->getParent()) return;
    if (global) {
        // The world transform must be copied before setParent, which changes what it is derived
        // from. Without rotation or scale, an entity at world x = 12 moved under a parent at x = 5
        // ends with local x = 7 and stays where it was.
        const geom::Transform world = e->getWorldTransform();
        e->setParent(parent);
        e->setWorldTransform(world);
    } else {
        // The local transform is kept here, so the entity can jump in world space: local x = 2
        // under a parent at x = 5 now means world x = 7.
        e->setParent(parent);
        if (Object* o = e->getObject()) o->reset();
    }
}

int countChildren(int entity) {
    Entity* e = entityArg(entity);
    int n = 0;
    if (e)
        for (Entity* c = e->firstChild(); c; c = c->nextSibling()) ++n;
    return n;
}

// The index is 1-based and counts direct children only. Index 2 moves one sibling on from the
// first child; an index past the last child ends the walk with c null.
int getChild(int entity, int index) {
    Entity* e = entityArg(entity);
    if (!e || index < 1) return 0;
    Entity* c = e->firstChild();
    for (int n = 1; c && n < index; ++n) c = c->nextSibling();
    return toHandle(c);
}

// The name is taken before the entity is looked up, so the argument is consumed even for a bad
// handle. The search starts with the entity itself, covers all its descendants, and returns the
// first exact match, including case.
int findChild(int entity, krStr* nameStr) {
    const std::string name = krStr::take(nameStr);
    Entity* e = entityArg(entity);
    for (Entity* c = e; c; c = c->nextInSubtree(e))
        if (c->getName() == name) return toHandle(c);
    return 0;
}

int getParent(int entity) {
    Entity* e = entityArg(entity);
    return e ? toHandle(e->getParent()) : 0;
}

void nameEntity(int entity, krStr* name) {
    const std::string text = krStr::take(name);
    if (Entity* e = entityArg(entity)) e->setName(text);
}

krStr* entityName(int entity) {
    Entity* e = entityArg(entity);
    return krStr::make(e ? e->getName() : std::string());
}

krStr* entityClass(int entity) {
    Entity* e = entityArg(entity);
    if (!e) return krStr::make();
    // The starting value also serves as the fallback: an entity that matches none of the tests
    // below, including a model of no listed kind, is reported as a Pivot.
    const char* name = "Pivot";
    if (e->getLight()) name = "Light";
    else if (e->getCamera()) name = "Camera";
    else if (e->getMirror()) name = "Mirror";
    else if (e->getListener()) name = "Listener";
    else if (Model* m = e->getModel()) {
        if (m->getSprite()) name = "Sprite";
        else if (m->getTerrain()) name = "Terrain";
        else if (m->getPlane()) name = "Plane";
        else if (m->getMesh()) name = "Mesh";
        else if (m->getMd2()) name = "MD2";
        else if (m->getBsp()) name = "BSP";
    }
    return krStr::make(name);
}

}  // namespace

// The mark $ stands for a string, as argument or result. EntityParent defaults to global=1 and so
// keeps the world placement unless told otherwise.
void linkEntityCommands(SymbolAdder add) {
    registerCommand<&copyEntity>(add, "%CopyEntity%entity%parent=0");
    registerCommand<&freeEntityCommand>(add, "FreeEntity%entity");
    registerCommand<&hideEntity>(add, "HideEntity%entity");
    registerCommand<&showEntity>(add, "ShowEntity%entity");
    registerCommand<&entityParent>(add, "EntityParent%entity%parent%global=1");
    registerCommand<&countChildren>(add, "%CountChildren%entity");
    registerCommand<&getChild>(add, "%GetChild%entity%index");
    registerCommand<&findChild>(add, "%FindChild%entity$name");
    registerCommand<&getParent>(add, "%GetParent%entity");
    registerCommand<&nameEntity>(add, "NameEntity%entity$name");
    registerCommand<&entityName>(add, "$EntityName%entity");
    registerCommand<&entityClass>(add, "$EntityClass%entity");
}
