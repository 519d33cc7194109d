// The collision rules and the world update.
#include "runtime/core/run/command_thunk.h"
#include "runtime/engine3d/module/korvo3d_state.h"

namespace {

void clearCollisions() {
    if (need3D()) k3d.world->clearCollisions();
}

void collisions(int source, int destination, int method, int response) {
    if (need3D()) k3d.world->addCollision(source, destination, method, response);
}

void updateWorld(float elapsed) {
    if (need3D()) k3d.world->update(elapsed);
}

}  // namespace

void linkWorldUpdateCommands(SymbolAdder add) {
    registerCommand<&clearCollisions>(add, "ClearCollisions");
    registerCommand<&collisions>(add, "Collisions%source_type%destination_type%method%response");
    registerCommand<&updateWorld>(add, "UpdateWorld#elapsed_time=1");
}
