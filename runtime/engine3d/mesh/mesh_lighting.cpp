// Baking a light into vertex colours.
#include "runtime/engine3d/mesh/mesh_model.h"

// Adds to the colours already there, so several lights can be baked in turn. A range of 0 adds the
// full colour to every vertex, whatever its distance or direction.
void MeshModel::light(const geom::Vector& position, const geom::Vector& rgb, float range) {
    for (Surface* s : data_->surfaces) {
        const int n = s->vertexCount();
        for (int i = 0; i < n; ++i) {
            const SurfaceVertex& v = s->vertex(i);
            float color[3];
            s->getColor(i, color);
            geom::Vector add = rgb;
            if (range != 0) {
                const geom::Vector toLight = position - v.position;
                const geom::Vector normal = v.normal.normalized();
                const float facing = normal.dot(toLight);
                // Also false for a zero normal, whose direction is no number.
                if (!(facing > 0)) continue;
                const float distance = toLight.length();
                // Cosine of the angle times range over distance: range 10 at distance 20, face on,
                // adds half the colour.
                add = rgb * (facing / distance * (range / distance));
            }
            const float sum[3] = {color[0] + add.x, color[1] + add.y, color[2] + add.z};
            s->setColor(i, sum);
        }
    }
}
