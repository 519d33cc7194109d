/*
 * Turns a grid of control points into a finer vertex grid with triangle indices. The control
 * points are spread out, subdivide bends each row in place, then each column, and last every cell
 * is cut into two triangles. Below level 0 of the recursion nothing is split further; there the
 * middle point is just moved onto the curve.
 */
#include "runtime/engine3d/bsp/bsp_patch.h"

namespace {

using Vertex = BspFile::Vertex;

// Position, normal (not renormalised) and both coordinate pairs halfway;
// colour bytes rounded up.
Vertex mid(const Vertex& a, const Vertex& b) {
    Vertex m;
    for (int k = 0; k < 3; ++k) {
        m.position[k] = (a.position[k] + b.position[k]) * 0.5f;
        m.normal[k] = (a.normal[k] + b.normal[k]) * 0.5f;
    }
    for (int k = 0; k < 2; ++k) {
        m.texture[k] = (a.texture[k] + b.texture[k]) * 0.5f;
        m.lightmap[k] = (a.lightmap[k] + b.lightmap[k]) * 0.5f;
    }
    for (int k = 0; k < 4; ++k) m.color[k] = static_cast<uint8_t>((a.color[k] + b.color[k] + 1) / 2);
    return m;
}

// The curve through grid points start, start + stride and start + 2 stride.
void subdivide(std::vector<Vertex>& g, int start, int stride, int level) {
    Vertex& p0 = g[start];
    Vertex& p1 = g[start + stride];
    Vertex& p2 = g[start + 2 * stride];
    if (level == 0) {
        // This is (p0 + 2 p1 + p2) / 4: positions 0, 4, 0 give mid(2, 2) = 2.
        p1 = mid(mid(p0, p1), mid(p1, p2));
        return;
    }
    const int half = stride / 2;
    // Both midpoints need the old p1, so it is replaced after them.
    g[start + half] = mid(p0, p1);
    g[start + stride + half] = mid(p1, p2);
    p1 = mid(g[start + half], g[start + stride + half]);
    subdivide(g, start, half, level - 1);
    subdivide(g, start + stride, half, level - 1);
}

}  // namespace

PatchGrid tessellate(const std::vector<Vertex>& control, int w, int h, int level) {
    const int s = 1 << level;
    PatchGrid grid;
    const int W = grid.width = (w - 1) * s + 1;
    const int H = grid.height = (h - 1) * s + 1;
    std::vector<Vertex>& g = grid.vertices;
    g.assign(static_cast<size_t>(W) * H, Vertex{});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) g[j * s * W + i * s] = control[j * w + i];
    // Curves span two control steps and share their end points, which subdivide leaves unmoved.
    for (int y = 0; y < H; y += s)
        for (int x = 0; x < W - 1; x += 2 * s) subdivide(g, y * W + x, s, level);
    // Covers the columns that the row pass filled in as well, so the rows must be done first.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H - 1; y += 2 * s) subdivide(g, y * W + x, W * s, level);
    for (int r = 0; r < H - 1; ++r)
        for (int c = 0; c < W - 1; ++c) {
            const int p = r * W + c;
            for (int index : {p, p + W, p + 1, p + W + 1, p + 1, p + W})
                grid.indices.push_back(static_cast<uint16_t>(index));
        }
    return grid;
}
