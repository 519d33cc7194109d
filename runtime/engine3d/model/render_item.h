#pragma once
// One queued draw: a range of a device mesh with the brush to draw it with.
// Items come from a process-wide free list refilled 256 at a time and are
// recycled, never freed one by one.
#include "runtime/engine3d/brush/brush.h"

class gxMesh;

struct RenderItem {
    gxMesh* mesh = nullptr;
    int firstVertex = 0, vertexCount = 0;
    int firstTriangle = 0, triangleCount = 0;
    Brush brush;    // holds a reference while queued
    int queue = 0;  // 0 opaque, 1 translucent
    RenderItem* nextFree = nullptr;

    static RenderItem* take();
    // Releases the brush and puts the item at the head of the free list.
    static void give(RenderItem* item);
};
