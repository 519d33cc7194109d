// The .k3d reader: none yet, so such files do not load.
#include "runtime/engine3d/loader/mesh_loader.h"

MeshLoader* meshLoaderK3D() {
    return nullptr;
}
