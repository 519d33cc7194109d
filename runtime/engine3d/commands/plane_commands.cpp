// Making planes.
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/plane/plane_model.h"
#include "shared/run/command_thunk.h"

namespace {

int createPlane(int segments, int parentHandle) {
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    // Out of range without the debug flag: the plane brings it into range.
    if (segments < PlaneModel::kMinSegments || segments > PlaneModel::kMaxSegments)
        debugFail("Illegal number of segments");
    PlaneModel* plane = new PlaneModel(k3d.graphics, segments);
    return createdEntity(plane, parent);
}

}  // namespace

void linkPlaneCommands(SymbolAdder add) {
    registerCommand<&createPlane>(add, "%CreatePlane%segments=1%parent=0");
}
