// Camera commands, CameraProject and EntityInView.
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "shared/run/command_thunk.h"

using geom::Vector;

namespace {

// The viewport starts as whatever the current graphics buffer reports through its four
// out-parameters; with no buffer it keeps the values of a default-constructed Viewport. The parent
// goes in through the constructor, so the camera is registered with insertEntity directly and not
// through createdEntity as other creating commands do.
int createCamera(int parentHandle) {
    Entity* parent = nullptr;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    Camera::Viewport vp;
    if (gxCanvas* buffer = graphicsState.buffer) buffer->getViewport(&vp.x, &vp.y, &vp.width, &vp.height);
    Camera* camera = new Camera(vp, parent);
    insertEntity(camera);
    return toHandle(camera);
}

void cameraZoom(int camera, float zoom) {
    if (Camera* c = cameraArg(camera)) c->setZoom(zoom);
}

void cameraRange(int camera, float nearDist, float farDist) {
    if (Camera* c = cameraArg(camera)) c->setRange(nearDist, farDist);
}

// Channels arrive on a 0 to 255 scale and are stored on a 0 to 1 scale, so 255 becomes 1 and 51
// becomes 0.2. Fog colours are converted in the same way.
void cameraClsColor(int camera, float r, float g, float b) {
    if (Camera* c = cameraArg(camera)) c->setClsColor(r / 255, g / 255, b / 255);
}

void cameraClsMode(int camera, int color, int depth) {
    if (Camera* c = cameraArg(camera)) c->setClsMode(color != 0, depth != 0);
}

void cameraProjMode(int camera, int mode) {
    if (Camera* c = cameraArg(camera)) c->setProjMode(mode);
}

void cameraViewport(int camera, int x, int y, int width, int height) {
    if (Camera* c = cameraArg(camera)) c->setViewport(x, y, width, height);
}

void cameraFogRange(int camera, float nearDist, float farDist) {
    if (Camera* c = cameraArg(camera)) c->setFogRange(nearDist, farDist);
}

void cameraFogColor(int camera, float r, float g, float b) {
    if (Camera* c = cameraArg(camera)) c->setFogColor(r / 255, g / 255, b / 255);
}

void cameraFogMode(int camera, int mode) {
    if (Camera* c = cameraArg(camera)) c->setFogMode(mode);
}

// The result goes into the shared slot k3d.projected, which ProjectedX, ProjectedY and ProjectedZ
// read later. It belongs to no camera, so scripts must read it before projecting another point.
// When the camera handle gives no camera, the slot keeps its earlier contents.
void cameraProject(int camera, float x, float y, float z) {
    if (Camera* c = cameraArg(camera)) c->project({x, y, z}, k3d.projected);
}

float projectedX() {
    return k3d.projected[0];
}

float projectedY() {
    return k3d.projected[1];
}

float projectedZ() {
    return k3d.projected[2];
}

int entityInView(int entity, int camera) {
    Entity* e = entityArg(entity);
    if (!e) return 0;
    Camera* c = cameraArg(camera);
    if (!c) return 0;
    const ViewFrustum& frustum = c->getFrustum();
    // A mesh is in view when its bounding box is; an empty mesh never is.
    Model* model = e->getModel();
    // Models that are not meshes have no box to use here, so they fall through to the position
    // test below together with lights, pivots and the like.
    if (MeshModel* mesh = model ? model->getMesh() : nullptr) {
        const geom::Box& box = mesh->getBox();
        // A box without points has its maximum below its minimum. Comparing one axis is enough,
        // and the test must come before cull, which would otherwise work on inverted corners.
        if (box.b.x < box.a.x) return 0;
        // Read from right to left, this takes camera space to world space and then into mesh
        // space. Moving the frustum lets the box stay axis-aligned. With no rotation or scale, a
        // camera at z = -10 and a mesh at z = 5 put the frustum's origin at z = -15 in mesh space.
        const geom::Transform toMesh = mesh->getWorldTransform().inverse() * c->getWorldTransform();
        return ViewFrustum(frustum, toMesh).cull(box) ? 1 : 0;
    }
    // Any other entity is tested by its position.
    const Vector p = c->getWorldTransform().inverse() * e->getWorldPosition();
    // The frustum is in camera space here, which is why the position was taken through the inverse
    // camera transform first. cull expects an array, so the single point is passed with a count of
    // 1.
    return frustum.cull(&p, 1) ? 1 : 0;
}

}  // namespace

// Each string mirrors the signature of its function: % marks an integer, # a float, and a mark
// before the command name gives the return type. A value after = is the default, so CreateCamera
// without arguments passes parent 0.
void linkCameraCommands(SymbolAdder add) {
    registerCommand<&createCamera>(add, "%CreateCamera%parent=0");
    registerCommand<&cameraZoom>(add, "CameraZoom%camera#zoom");
    registerCommand<&cameraRange>(add, "CameraRange%camera#near#far");
    registerCommand<&cameraClsColor>(add, "CameraClsColor%camera#red#green#blue");
    registerCommand<&cameraClsMode>(add, "CameraClsMode%camera%cls_color%cls_zbuffer");
    registerCommand<&cameraProjMode>(add, "CameraProjMode%camera%mode");
    registerCommand<&cameraViewport>(add, "CameraViewport%camera%x%y%width%height");
    registerCommand<&cameraFogRange>(add, "CameraFogRange%camera#near#far");
    registerCommand<&cameraFogColor>(add, "CameraFogColor%camera#red#green#blue");
    registerCommand<&cameraFogMode>(add, "CameraFogMode%camera%mode");
    registerCommand<&cameraProject>(add, "CameraProject%camera#x#y#z");
    registerCommand<&projectedX>(add, "#ProjectedX");
    registerCommand<&projectedY>(add, "#ProjectedY");
    registerCommand<&projectedZ>(add, "#ProjectedZ");
    registerCommand<&entityInView>(add, "%EntityInView%entity%camera");
}
