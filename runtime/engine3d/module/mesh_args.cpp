/*
 * Narrows entity handles to models and meshes, and makes handles for copied brushes. A null from
 * entityArg has already been reported, so only a wrong kind is reported here.
 */
#include "runtime/engine3d/module/mesh_args.h"

#include <cstdint>

#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"

Model* modelArg(int handle) {
    return kindArg(entityArg(handle), &Entity::getModel, "Entity is not a model");
}

MeshModel* meshArg(int handle) {
    Entity* e = entityArg(handle);
    if (!e) return nullptr;
    Model* m = e->getModel();
    MeshModel* mesh = m ? m->getMesh() : nullptr;
    if (!mesh) debugFail("Entity is not a mesh");
    return mesh;
}

Surface* surfaceArg(int handle) {
    return Surface::fromHandle(handle);
}

int brushHandleOf(const Brush& brush) {
    // The heap copy stays in the live set until its handle is freed.
    Brush* b = new Brush(brush);
    k3d.brushes.insert(b);
    return toHandle(b);
}
