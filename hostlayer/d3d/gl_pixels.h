#pragma once
// Moving surface pixels to and from OpenGL: the format of each layout, and
// textures made from surfaces with their mip levels and cube faces.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "hostlayer/d3d/device_types.h"
#include "hostlayer/d3d/gl_context.h"
#include "hostlayer/surface/surface.h"

namespace host::d3d {

struct GlFormat {
    GLenum internal = 0, format = 0, type = 0;
    explicit operator bool() const { return internal != 0; }
};

// How OpenGL reads and writes pixels of this layout; empty for none. Layouts
// without alpha are kept as RGB, so that their spare bits never read as alpha.
GlFormat glFormatFor(const PixelLayout& layout);

// Writes the surface's pixels into the bound 2D texture target (or cube face)
// at the level, scaled down by nearest pixel when a side exceeds maxSide.
void uploadLevel(GLenum target, int level, const Surface& surface, int maxSide);

// Textures of surfaces, uploaded again when their version changes and
// deleted when their surface is gone.
class GlTextureCache {
public:
    explicit GlTextureCache(int maxSide) : maxSide_(maxSide) {}
    ~GlTextureCache();

    // The texture of the source, bound to its target on the active unit.
    GLuint bind(const TextureSource& source);
    // Deletes the textures of surfaces that no longer exist.
    void sweep();

private:
    struct Entry {
        std::weak_ptr<Surface> surface;
        GLuint name = 0;
        uint32_t version = 0;
        bool cube = false;
    };
    void upload(Entry& entry, Surface& surface);

    int maxSide_;
    std::unordered_map<const Surface*, Entry> entries_;
};

}  // namespace host::d3d
