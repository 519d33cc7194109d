// The collision rules, the world update and the frame's render.
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/platform/graphics/gxscene.h"
#include "shared/run/command_thunk.h"

namespace {

void clearCollisions() {
    if (need3D()) k3d.world->clearCollisions();
}

void collisions(int source, int destination, int method, int response) {
    // The types, method and response are handed on as given; this command does not check their
    // ranges.
    if (need3D()) k3d.world->addCollision(source, destination, method, response);
}

void updateWorld(float elapsed) {
    if (need3D()) k3d.world->update(elapsed);
}

void captureWorld() {
    if (need3D()) k3d.world->capture();
}

void renderWorld(float tween) {
    if (!need3D()) return;
    // The scene's count is not reset here, so the frame's share is the difference around the
    // render: 1000 before and 1450 after store 450 for TrisRendered. Drawing done outside this
    // call is thereby left out.
    const int before = k3d.scene->getTrianglesDrawn();
    k3d.world->render(k3d.scene, k3d.graphics, tween);
    k3d.trisRendered = k3d.scene->getTrianglesDrawn() - before;
}

}  // namespace

void linkWorldUpdateCommands(SymbolAdder add) {
    registerCommand<&clearCollisions>(add, "ClearCollisions");
    registerCommand<&collisions>(add, "Collisions%source_type%destination_type%method%response");
    // Without an argument one unit of time passes, the unit that animation speeds are multiplied
    // by.
    registerCommand<&updateWorld>(add, "UpdateWorld#elapsed_time=1");
    registerCommand<&captureWorld>(add, "CaptureWorld");
    registerCommand<&renderWorld>(add, "RenderWorld#tween=1");
}
