/*
 * Gives the scene cheap handles to a counted record that holds a texture's settings and its stored
 * frames. Counting works on two levels: handles share a record, and records loaded with the same
 * name, flags and frame layout can share one stored texture. A setting changed through one handle
 * therefore shows in its copies, but not in a texture loaded separately. Constructors settle the
 * flags, get the frames from the store and wrap them in a new record; the last handle gives them
 * back.
 */
#include "runtime/engine3d/texture/texture.h"

#include <cmath>

#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/gxcanvas.h"

struct Texture::Data {
    int references = 1;
    StoredTexture* stored = nullptr;
    // Borrowed pointers, copied from the stored texture, which this record keeps alive until its
    // last handle goes.
    std::vector<gxCanvas*> frames;
    int blend = 2;
    int coords = 0;
    bool hasAlpha = false;
    float uScale = 1, vScale = 1;
    float uOffset = 0, vOffset = 0;
    float angle = 0;
    bool hasMatrix = false;
    bool matrixValid = false;
    gxTransform matrix{};
};

namespace {

// What every texture constructor adds: a texture surface, and colour and
// alpha for a masked one.
int textureFlags(int flags) {
    flags |= gxCanvas::kTexture;
    if (flags & gxCanvas::kMasked) flags |= gxCanvas::kColor | gxCanvas::kAlpha;
    return flags;
}

}  // namespace

Texture::Texture(const std::string& file, int flags) {
    // Rule flags are merged first, so a rule that adds masking also brings colour and alpha. The
    // final flags are part of the key the store searches by.
    flags = textureFlags(flags | TextureStore::filterFlags(file));
    adopt(TextureStore::findOrLoad(file, flags, 0, 0, 0, 1), flags);
}

Texture::Texture(const std::string& file, int flags, int frameWidth, int frameHeight, int first, int count) {
    flags = textureFlags(flags | TextureStore::filterFlags(file));
    adopt(TextureStore::findOrLoad(file, flags, frameWidth, frameHeight, first, count), flags);
}

Texture::Texture(int width, int height, int flags, int frames) {
    flags = textureFlags(flags);
    adopt(TextureStore::create(width, height, flags, frames), flags);
}

void Texture::adopt(StoredTexture* stored, int flags) {
    data_ = new Data;
    data_->stored = stored;
    data_->frames = stored->frames;
    // A masked texture carries the alpha flag too, but does not count as an alpha texture.
    data_->hasAlpha = (flags & gxCanvas::kAlpha) && !(flags & gxCanvas::kMasked);
}

Texture::Texture(const Texture& other) : data_(other.data_) {
    if (data_) ++data_->references;
}

Texture& Texture::operator=(const Texture& other) {
    if (other.data_) ++other.data_->references;
    release();
    data_ = other.data_;
    return *this;
}

Texture::~Texture() {
    release();
}

void Texture::release() {
    // The store gets back one reference per record, not per handle, so its canvases may outlive
    // this record.
    if (data_ && --data_->references == 0) {
        TextureStore::release(data_->stored);
        delete data_;
    }
    data_ = nullptr;
}

gxCanvas* Texture::getCanvas(int frame) const {
    if (!data_ || frame < 0 || frame >= static_cast<int>(data_->frames.size())) return nullptr;
    return data_->frames[frame];
}

int Texture::frameCount() const {
    return data_ ? static_cast<int>(data_->frames.size()) : 0;
}

int Texture::getFlags() const {
    // A texture whose load gave no frames also answers 0 here.
    gxCanvas* c = getCanvas(0);
    return c ? c->getFlags() : 0;
}

StoredTexture* Texture::getStored() const {
    return data_ ? data_->stored : nullptr;
}

bool Texture::isAlpha() const {
    return data_ && data_->hasAlpha;
}

int Texture::getBlend() const {
    return data_ ? data_->blend : 0;
}

int Texture::getCoords() const {
    return data_ ? data_->coords : 0;
}

const gxTransform* Texture::getMatrix() const {
    if (!data_ || !data_->hasMatrix) return nullptr;
    Data& d = *data_;
    // Built on demand, so several setter calls cost one rebuild. A pointer fetched earlier shows
    // the new values only after this method has run again.
    if (!d.matrixValid) {
        const float c = std::cos(d.angle), s = std::sin(d.angle);
        // The u scale multiplies the first column and the v scale the second; the offsets stay
        // unscaled. At angle 0 with scales 2 and 3 the first rows are (2, 0, 0) and (0, 3, 0).
        d.matrix = gxTransform{{{c * d.uScale, -s * d.vScale, 0},
                                {s * d.uScale, c * d.vScale, 0},
                                {d.uOffset, d.vOffset, 0},
                                {0, 0, 0}}};
        d.matrixValid = true;
    }
    return &d.matrix;
}

Texture::Data* Texture::changeMatrix() {
    if (!data_) return nullptr;
    // Never cleared again: setting neutral values later still leaves the texture with a matrix.
    data_->hasMatrix = true;
    data_->matrixValid = false;
    return data_;
}

void Texture::setScale(float u, float v) {
    if (Data* d = changeMatrix()) {
        d->uScale = u;
        d->vScale = v;
    }
}

void Texture::setRotation(float angle) {
    if (Data* d = changeMatrix()) d->angle = angle;
}

void Texture::setPosition(float u, float v) {
    if (Data* d = changeMatrix()) {
        d->uOffset = u;
        d->vOffset = v;
    }
}

void Texture::setBlend(int blend) {
    if (data_) data_->blend = blend;
}

void Texture::setCoords(int coords) {
    if (data_) data_->coords = coords;
}
