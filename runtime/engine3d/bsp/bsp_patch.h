#pragma once
// Curved patches: a grid of w x h control points (w and h odd, at least 3),
// refined by repeated midpoints. At level L every control point moves to
// grid point (i 2^L, j 2^L) of a ((w - 1) 2^L + 1) x ((h - 1) 2^L + 1) grid
// and the points between are filled in; level 0 keeps the control grid and
// moves each middle control point onto the curve.
#include <cstdint>
#include <vector>

#include "runtime/engine3d/bsp/bsp_file.h"

struct PatchGrid {
    int width = 0, height = 0;
    std::vector<BspFile::Vertex> vertices;  // row by row
    // Two triangles a cell: (p, p + W, p + 1) and (p + W + 1, p + 1, p + W).
    std::vector<uint16_t> indices;
};

PatchGrid tessellate(const std::vector<BspFile::Vertex>& control, int w, int h, int level);
