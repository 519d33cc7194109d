#pragma once
// What the world render hands to every model it asks to queue its drawing
// for one camera pass. Read-only for the models.
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/geom/geom.h"

class gxGraphics;

struct RenderContext {
    // The frustum is the local one carried by the camera transform.
    RenderContext(const geom::Transform& camera, const ViewFrustum& localFrustum, bool reflected,
                  gxGraphics* graphics)
        : camera(camera), frustum(localFrustum, camera), localFrustum(localFrustum), reflected(reflected),
          graphics(graphics) {}

    geom::Transform camera;    // reflected in the mirror during a mirror pass
    ViewFrustum frustum;       // world space
    ViewFrustum localFrustum;  // camera space
    bool reflected;            // drawn through a mirror: windings reverse
    gxGraphics* graphics;      // where device meshes are made
};
