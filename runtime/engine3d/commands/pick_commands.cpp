// Picks along lines, from entities and through cameras, line of sight, and
// the picked result.
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

// All three pick commands end here. The result replaces the shared k3d.picked, which the Picked
// commands read until the next pick. Without a world it returns 0 and leaves the previous result
// in place.
int pick(const Ray& ray, float radius) {
    if (!k3d.world) return 0;
    k3d.world->pick(ray, radius, k3d.picked);
    return toHandle(k3d.picked.entity);
}

// The second vector is a displacement and not a unit direction: its length sets how far the pick
// reaches.
int linePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    if (!need3D()) return 0;
    return pick({{x, y, z}, {dx, dy, dz}}, radius);
}

// Picks from the entity's world position along its z axis, with a radius of 0. The axis is used at
// the length it has in the matrix, so any scale held there also changes the reach.
int entityPick(int entity, float range) {
    Entity* e = entityArg(entity);
    if (!e) return 0;
    const Transform& t = e->getWorldTransform();
    return pick({t.v, t.m.k * range}, 0);
}

// Through a point of the camera's viewport (relative to its own top-left
// corner) to the far plane.
int cameraPick(int camera, float vx, float vy) {
    Camera* c = cameraArg(camera);
    if (!c) return 0;
    const float fw = c->getFrustumWidth(), fh = c->getFrustumHeight();
    const Camera::Viewport& vp = c->getViewport();
    // Maps viewport pixels to a point on the near plane with 0 at the centre. Across a width of
    // 800, vx = 0 gives -fw/2, 400 gives 0 and 800 gives fw/2. The y formula is reversed because
    // pixels count downwards while camera y points up.
    const float px = (vx / static_cast<float>(vp.width) - 0.5f) * fw;
    const float py = (0.5f - vy / static_cast<float>(vp.height)) * fh;
    const float nearDist = c->getNear(), farDist = c->getFar();
    const Transform& t = c->getWorldTransform();
    // In projection mode 2 the rays are parallel, so the start point shifts and the direction
    // stays straight ahead. Start points use the whole transform; directions use only its matrix,
    // as they must not be translated.
    if (c->getProjMode() == 2) return pick({t * Vector(px, py, 0), t.m * Vector(0, 0, farDist)}, 0);
    // All rays start at the camera here. Multiplying by farDist / nearDist carries the near-plane
    // point to the far plane: with near 1 and far 1000, px = 0.5 becomes 500.
    return pick({t.v, t.m * Vector(px * farDist / nearDist, py * farDist / nearDist, farDist)}, 0);
}

int entityVisible(int source, int destination) {
    Object* src = objectArg(source);
    if (!src) return 0;
    Object* dst = objectArg(destination);
    if (!dst || !k3d.world) return 0;
    return k3d.world->checkVisible(src, dst) ? 1 : 0;
}

// Reads the stored result without picking again, so the Picked values all describe the same pick.
template <float Vector::*Axis>
float pickedPosition() {
    return k3d.picked.position.*Axis;
}

template <float Vector::*Axis>
float pickedNormal() {
    return k3d.picked.hit.normal.*Axis;
}

float pickedTime() {
    return k3d.picked.hit.time;
}

int pickedEntity() {
    return toHandle(k3d.picked.entity);
}

int pickedSurface() {
    return toHandle(k3d.picked.hit.surface);
}

int pickedTriangle() {
    return k3d.picked.hit.triangle;
}

}  // namespace

void linkPickCommands(SymbolAdder add) {
    registerCommand<&linePick>(add, "%LinePick#x#y#z#dx#dy#dz#radius=0");
    registerCommand<&entityPick>(add, "%EntityPick%entity#range");
    registerCommand<&cameraPick>(add, "%CameraPick%camera#viewport_x#viewport_y");
    registerCommand<&entityVisible>(add, "%EntityVisible%src_entity%dest_entity");
    registerCommand<&pickedPosition<&Vector::x>>(add, "#PickedX");
    registerCommand<&pickedPosition<&Vector::y>>(add, "#PickedY");
    registerCommand<&pickedPosition<&Vector::z>>(add, "#PickedZ");
    registerCommand<&pickedNormal<&Vector::x>>(add, "#PickedNX");
    registerCommand<&pickedNormal<&Vector::y>>(add, "#PickedNY");
    registerCommand<&pickedNormal<&Vector::z>>(add, "#PickedNZ");
    registerCommand<&pickedTime>(add, "#PickedTime");
    registerCommand<&pickedEntity>(add, "%PickedEntity");
    registerCommand<&pickedSurface>(add, "%PickedSurface");
    registerCommand<&pickedTriangle>(add, "%PickedTriangle");
}
