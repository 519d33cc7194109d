#pragma once
// The geometry that copies of a mesh share: its surfaces, the counters that
// say when they changed, and the caches stamped with those counters.
#include <memory>
#include <vector>

#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/geom/geom.h"

class Surface;

struct MeshData {
    int brushCounter = 0;     // raised when a surface's brush changes
    int geometryCounter = 0;  // raised when positions or vertex and triangle lists change
    int references = 1;
    geom::Box bounds;
    int boundsStamp = -1;
    int normalsStamp = -1;
    std::unique_ptr<TriangleTree> collider;  // of all surfaces' triangles
    int colliderStamp = -1;
    std::vector<Surface*> surfaces;  // owned
    std::vector<geom::Transform> boneBinds;

    MeshData() = default;
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;
    ~MeshData();
};
