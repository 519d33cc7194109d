/*
 * Turns surfaces into OpenGL textures and keeps them for reuse. A bind finds the entry by surface
 * address, makes a texture name if there is none, and uploads when the stored version differs from
 * the source's. The upload walks the mip chain, for a cube once per face, and passes the levels it
 * keeps to uploadLevel. Texture work, the cache's destructor included, needs the owning OpenGL
 * context to be current.
 */
#include "hostlayer/d3d/gl_pixels.h"

#include <algorithm>
#include <vector>

namespace host::d3d {

GlFormat glFormatFor(const PixelLayout& l) {
    // On a little-endian machine a 32-bit ARGB pixel lies in memory as B, G, R, A, hence GL_BGRA
    // with bytes.
    if (l == PixelLayout::a8r8g8b8()) return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    if (l == PixelLayout::x8r8g8b8()) return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    if (l == PixelLayout::r8g8b8()) return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
    if (l == PixelLayout::r5g6b5()) return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    if (l == PixelLayout::a1r5g5b5()) return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    if (l == PixelLayout::x1r5g5b5()) return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    if (l == PixelLayout::a4r4g4b4()) return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    return {};
}

void uploadLevel(GLenum target, int level, const Surface& surface, int maxSide) {
    const GlFormat f = glFormatFor(surface.layout());
    if (!f) return;
    const int bpp = surface.layout().bytesPerPixel();
    int w = surface.width(), h = surface.height();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w <= maxSide && h <= maxSide) {
        // Row length counts pixels, not bytes: a pitch of 1024 at 2 bytes per pixel gives 512.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.pitch() / bpp);
        glTexImage2D(target, level, f.internal, w, h, 0, f.format, f.type, surface.row(0));
        // The setting outlives the call and would give later uploads the wrong stride.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    // Too large for the device: every n-th pixel of a copy that fits.
    const int sw = std::min(w, maxSide), sh = std::min(h, maxSide);
    std::vector<uint8_t> scaled(static_cast<size_t>(sw) * sh * bpp);
    for (int y = 0; y < sh; ++y) {
        // The 64-bit product cannot overflow before the division. With h 4096 and sh 2048, row 3
        // is taken from source row 6.
        const uint8_t* from = surface.row(static_cast<int>(static_cast<int64_t>(y) * h / sh));
        uint8_t* to = scaled.data() + static_cast<size_t>(y) * sw * bpp;
        for (int x = 0; x < sw; ++x)
            std::copy_n(from + static_cast<size_t>(static_cast<int64_t>(x) * w / sw) * bpp, bpp, to + x * bpp);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(target, level, f.internal, sw, sh, 0, f.format, f.type, scaled.data());
}

GlTextureCache::~GlTextureCache() {
    for (auto& [surface, entry] : entries_) glDeleteTextures(1, &entry.name);
}

void GlTextureCache::upload(Entry& entry, Surface& surface) {
    const GLenum target = entry.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(target, entry.name);
    // Levels too large for the device are skipped while smaller ones exist.
    auto uploadChain = [&](GLenum face, Surface* top) {
        int level = 0;
        for (Surface* s = top; s; s = s->mipSubLevel()) {
            // The level number stays at 0 while levels are skipped: with a limit of 2048, a chain
            // of 4096, 2048, 1024 becomes levels 0 and 1. A last level that is too large is not
            // skipped but scaled down.
            if (level == 0 && s->mipSubLevel() && (s->width() > maxSide_ || s->height() > maxSide_)) continue;
            uploadLevel(face, level++, *s, maxSide_);
        }
        return level;
    };
    int levels = 0;
    if (entry.cube) {
        static constexpr Surface::CubeFace kFaces[6] = {Surface::kPositiveX, Surface::kNegativeX, Surface::kPositiveY,
                                                        Surface::kNegativeY, Surface::kPositiveZ, Surface::kNegativeZ};
        for (int i = 0; i < 6; ++i) {
            Surface* face = surface.cubeFace(kFaces[i]);
            if (face) levels = uploadChain(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, face);
        }
    } else {
        levels = uploadChain(GL_TEXTURE_2D, &surface);
    }
    // A chain may stop before 1x1; without this limit OpenGL would treat the texture as incomplete
    // when mipmapping.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, std::max(levels - 1, 0));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

GLuint GlTextureCache::bind(const TextureSource& source) {
    Surface* surface = source.surface.get();
    Entry& entry = entries_[surface];
    // A texture name stays tied to the target it was first bound to, so a change between 2D and
    // cube needs a new one too.
    if (entry.name && (entry.surface.expired() || entry.cube != source.cubeMap)) {
        // A new surface where a freed one was.
        glDeleteTextures(1, &entry.name);
        entry = Entry{};
    }
    const GLenum target = source.cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (!entry.name) {
        glGenTextures(1, &entry.name);
        entry.surface = source.surface;
        entry.cube = source.cubeMap;
        // Any value other than the source's forces the first upload below: source version 7 stores
        // 8 here.
        entry.version = source.version + 1;
    }
    if (entry.version != source.version) {
        upload(entry, *surface);
        entry.version = source.version;
    } else {
        glBindTexture(target, entry.name);
    }
    return entry.name;
}

void GlTextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.surface.expired()) {
            glDeleteTextures(1, &it->second.name);
            // Erasing invalidates the iterator, so the loop goes on from the one returned.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace host::d3d
