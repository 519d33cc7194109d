#pragma once
// A display driver as the runtime lists it: its name, its display modes and
// whether its 3D device renders at 16 and 32 bits.
#include <string>
#include <vector>

struct gxGfxMode {
    int width = 0, height = 0, depth = 0;
};

struct gxGfxDriver {
    std::string name;
    std::vector<gxGfxMode> modes;
    bool has3D = false;
};
