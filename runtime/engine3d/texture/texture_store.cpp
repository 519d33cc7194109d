/*
 * Loads textures from image files, shares them between users and frees them with their last
 * reference. A load searches the shared records first under the texture path and then under the
 * full path name, reading the image only when no record matches. Textures made by size skip that
 * search and stay private. Without a graphics object records are still handed out, but they hold
 * no frames, so callers get a record in every case.
 */
#include "runtime/engine3d/texture/texture_store.h"

#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/util/conversions.h"

gxGraphics* TextureStore::graphics_ = nullptr;
HandleRegistry<StoredTexture> TextureStore::shared_;
int TextureStore::live_ = 0;
// Lower case and ending in a separator, or empty, which skips the first lookup.
std::string TextureStore::path_;
std::vector<TextureStore::FilterRule> TextureStore::filters_;

namespace {

// Flags of the temporary strip that frames and cube faces are cut from.
int stripFlags(int flags) {
    return (flags & 0x207) | gxCanvas::kSystemMemory;
}

}  // namespace

StoredTexture* TextureStore::find(const std::string& name, int flags, int width, int height, int first, int count) {
    for (StoredTexture* s : shared_) {
        // The count is compared with the frames really held, so a record that got fewer than were
        // asked for is not matched and the file is loaded again.
        if (s->name == name && s->flags == flags && s->frameWidth == width && s->frameHeight == height &&
            s->firstFrame == first && static_cast<int>(s->frames.size()) == count) {
            // The reference is counted here, so each successful find must be paired with a
            // release.
            ++s->references;
            return s;
        }
    }
    return nullptr;
}

StoredTexture* TextureStore::make(const std::string& name, int flags, int width, int height, int first, int count) {
    StoredTexture* s = new StoredTexture;
    ++live_;
    s->name = name;
    s->flags = flags;
    s->frameWidth = width;
    s->frameHeight = height;
    s->firstFrame = first;
    // Comes last because loading reads the name, flags and layout back from the record. The caller
    // decides whether the record becomes shared.
    loadFrames(*s, count);
    return s;
}

StoredTexture* TextureStore::findOrLoad(const std::string& file, int flags, int width, int height, int first,
                                        int count) {
    std::string n = file;
    if (n.compare(0, 2, ".\\") == 0) n.erase(0, 2);
    if (!path_.empty()) {
        const std::string candidate = path_ + toLower(filePart(n));
        if (StoredTexture* s = find(candidate, flags, width, height, first, count)) return s;
        StoredTexture* s = make(candidate, flags, width, height, first, count);
        // Without frames the attempt under the texture path is discarded, and the name is tried as
        // a full path instead.
        if (!s->frames.empty()) {
            shared_.insert(s);
            return s;
        }
        destroy(s);
    }
    const std::string full = toLower(fullPathName(n));
    if (StoredTexture* s = find(full, flags, width, height, first, count)) return s;
    StoredTexture* s = make(full, flags, width, height, first, count);
    // Shared even when it has no frames; Texture::adopt relies on getting a record.
    shared_.insert(s);
    return s;
}

void TextureStore::loadFrames(StoredTexture& s, int count) {
    gxGraphics* g = graphics_;
    if (!g) return;
    const int flags = s.flags, width = s.frameWidth, height = s.frameHeight, first = s.firstFrame;
    if (flags & gxCanvas::kCubeMap) {
        gxCanvas* strip = g->loadCanvas(s.name, stripFlags(flags));
        if (!strip) return;
        const int faceWidth = strip->getWidth() / 6, stripHeight = strip->getHeight();
        // The six faces must fill the width exactly: 768 gives faces of 128, while 770 leaves 2
        // over and yields no frame.
        if (faceWidth > 0 && faceWidth * 6 == strip->getWidth()) {
            if (gxCanvas* cube = g->createCanvas(faceWidth, stripHeight, flags)) {
                for (int face = 0; face < 6; ++face) {
                    cube->setCubeFace(face);
                    g->copy(cube, 0, 0, cube->getWidth(), cube->getHeight(), strip, face * faceWidth, 0, faceWidth,
                            stripHeight);
                }
                cube->setCubeFace(1);
                s.frames.push_back(cube);
            }
        }
        g->freeCanvas(strip);
    } else if (width > 0 && height > 0 && first >= 0 && count > 0) {
        gxCanvas* strip = g->loadCanvas(s.name, stripFlags(flags));
        if (!strip) return;
        const int across = strip->getWidth() / width, down = strip->getHeight() / height;
        // The sum is taken in 64 bits so it cannot overflow. A strip narrower than one frame has
        // no cells and fails here, which also keeps the divisions by across below from dividing by
        // zero.
        if (static_cast<long long>(first) + count <= static_cast<long long>(across) * down) {
            // With 64 by 64 frames on a strip 256 wide, first = 6 starts at x = 128, y = 64.
            int x = (first % across) * width, y = (first / across) * height;
            for (int n = 0; n < count; ++n) {
                gxCanvas* frame = g->createCanvas(width, height, flags);
                // Frames made so far are kept, so the texture may end up shorter than asked.
                if (!frame) break;
                g->copy(frame, 0, 0, frame->getWidth(), frame->getHeight(), strip, x, y, width, height);
                s.frames.push_back(frame);
                x += width;
                // Wraps when the next whole frame would not fit, skipping any leftover columns at
                // the right.
                if (x + width > strip->getWidth()) {
                    x = 0;
                    y += height;
                }
            }
        }
        g->freeCanvas(strip);
    } else if (gxCanvas* canvas = g->loadCanvas(s.name, flags)) {
        s.frames.push_back(canvas);
    }
}

StoredTexture* TextureStore::create(int width, int height, int flags, int frames) {
    StoredTexture* s = new StoredTexture;
    ++live_;
    s->flags = flags;
    s->frameWidth = width;
    s->frameHeight = height;
    // Stops at the first canvas that cannot be made and keeps the earlier ones.
    for (int n = 0; graphics_ && n < frames; ++n) {
        gxCanvas* c = graphics_->createCanvas(width, height, flags);
        if (!c) break;
        s->frames.push_back(c);
    }
    return s;
}

void TextureStore::release(StoredTexture* s) {
    if (s && --s->references == 0) destroy(s);
}

void TextureStore::destroy(StoredTexture* s) {
    // Taken out before deletion so that no later search can reach the record.
    shared_.erase(s);
    for (gxCanvas* c : s->frames) {
        if (!graphics_) continue;
        // A program may still draw on the texture: drawing goes back to the back buffer.
        if (graphicsState.buffer == c && graphicsState.gfx == graphics_) selectBuffer(graphics_->getBackCanvas());
        graphics_->freeCanvas(c);
    }
    --live_;
    delete s;
}

void TextureStore::setTexturePath(const std::string& path) {
    path_ = toLower(path);
    // The separator lets a file name be appended directly: "Textures" becomes "textures\".
    if (!path_.empty() && path_.back() != '/' && path_.back() != '\\') path_ += '\\';
}

void TextureStore::addFilter(const std::string& text, int flags) {
    // Affects only later loads; records already loaded keep their flags.
    filters_.push_back({toLower(text), flags});
}

int TextureStore::filterFlags(const std::string& name) {
    const std::string lower = toLower(name);
    int flags = 0;
    // A rule matches anywhere in the name as given, folders included, and the flags of all
    // matching rules add up, so their order does not matter.
    for (const FilterRule& rule : filters_)
        if (lower.find(rule.text) != std::string::npos) flags |= rule.flags;
    return flags;
}
