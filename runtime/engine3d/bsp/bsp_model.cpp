/*
 * Puts a level into the world as an entity: copies point at one counted Shared, and collision
 * queries and drawing are passed on to the level inside it.
 */
#include "runtime/engine3d/bsp/bsp_model.h"

#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/entity/frustum.h"

BspModel::BspModel(const std::string& file, float gammaAdjust, gxGraphics* graphics, gxScene* scene)
    : shared_(new Shared(file, gammaAdjust, graphics)), scene_(scene) {}

BspModel::BspModel(const BspModel& other) : Model(other), shared_(other.shared_), scene_(other.scene_) {
    ++shared_->references;
}

BspModel::~BspModel() {
    // The count starts at 1 for the first entity, so it reaches 0 exactly with the last.
    if (--shared_->references == 0) delete shared_;
}

bool BspModel::collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) {
    const TriangleTree* tree = shared_->level.collider();
    return tree && tree->collide(ray, radius, hit, transform);
}

void BspModel::render(const RenderContext& context) {
    if (!scene_) return;
    const geom::Transform& world = getRenderTransform();
    // The level culls in its own space, so the camera and frustum are carried there first.
    const geom::Transform toLevel = world.inverse();
    const ViewFrustum frustum(context.frustum, toLevel);
    shared_->level.render(scene_, toLevel * context.camera.v, frustum, world);
}
