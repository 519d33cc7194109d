// The .3ds reader: none yet, so such files do not load.
#include "runtime/engine3d/loader/mesh_loader.h"

MeshLoader* meshLoader3DS() {
    return nullptr;
}
