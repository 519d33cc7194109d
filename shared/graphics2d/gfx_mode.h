#pragma once
// A display mode as the mode commands see it, and how GfxModeExists
// matches one.
#include <cstdint>

struct GfxMode {
    static constexpr int32_t k3D = 1;

    int32_t width = 0, height = 0, depth = 0;
    int32_t format = 0;  // the runtime's pixel format code; 0 where it has none
    int32_t flags = 0;   // k3D: usable for 3D

    // Whether `mode` is one this (the wanted one) asks for: the values are
    // equal (or, with zeroMatchesAny, the wanted one is 0) and a wanted 3D
    // mode is a 3D mode.
    bool matches(const GfxMode& mode, bool zeroMatchesAny) const {
        auto same = [zeroMatchesAny](int32_t wanted, int32_t value) {
            return (zeroMatchesAny && !wanted) || wanted == value;
        };
        return same(width, mode.width) && same(height, mode.height) && same(depth, mode.depth) &&
               same(format, mode.format) && (flags & ~mode.flags & k3D) == 0;
    }
};
