#include "runtime/engine3d/mesh/mesh_collapse.h"

#include "runtime/engine3d/mesh/mesh_model.h"

void collapseMesh(MeshModel& root, Entity* entity) {
    // Children first, each while its parent still places it in the world.
    while (Entity* child = entity->firstChild()) collapseMesh(root, child);
    if (Model* model = entity->getModel()) {
        if (MeshModel* mesh = model->getMesh()) {
            mesh->transform(entity->getWorldTransform());
            root.add(*mesh);
        }
    }
    delete entity;
}
