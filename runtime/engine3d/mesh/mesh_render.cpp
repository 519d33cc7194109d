// Queueing a mesh for one camera pass: culled by its bounds before any
// upload, each surface drawn with its brush combined with the model's.
#include <algorithm>

#include "runtime/engine3d/mesh/mesh_model.h"

namespace {

// Shared scratch: the engine renders on one thread.
std::vector<BoneMatrix> boneScratch;

}  // namespace

void MeshModel::render(const RenderContext& context) {
    const geom::Box& box = getBox();
    if (box.b.x < box.a.x || box.b.y < box.a.y || box.b.z < box.a.z) return;
    const geom::Transform& placed = getRenderTransform();
    const ViewFrustum local(context.frustum, placed.inverse());
    if (!local.cull(box)) return;

    const std::vector<Brush>& brushes = surfaceBrushes();
    const std::vector<Surface*>& surfaces = getSurfaces();
    if (!isSkinned()) {
        for (size_t n = 0; n < surfaces.size(); ++n) {
            Surface* s = surfaces[n];
            if (gxMesh* mesh = s->getMesh(context.graphics))
                enqueueWithBrush(mesh, 0, s->vertexCount(), 0, s->triangleCount(), brushes[n]);
        }
        return;
    }
    boneMatrices(boneScratch);
    for (size_t n = 0; n < surfaces.size(); ++n) {
        Surface* s = surfaces[n];
        if (gxMesh* mesh = s->skin(context.graphics, boneScratch))
            enqueueWithBrush(mesh, 0, s->vertexCount(), 0, s->triangleCount(), brushes[n]);
    }
}
