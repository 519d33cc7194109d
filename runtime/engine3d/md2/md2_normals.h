#pragma once
// The unit normals that MD2 vertices name by a byte, and the change from the
// format's axes to the engine's.
#include "runtime/engine3d/geom/geom.h"

constexpr int kMd2NormalCount = 162;

// A file vector (x, y, z) in engine axes.
inline geom::Vector md2Axes(float x, float y, float z) {
    return {y, z, x};
}

// Normal `index` in engine axes; an index past the table names normal 0.
const geom::Vector& md2Normal(int index);
