/*
 * Manages brushes as handles to counted records taken from a free list, copied by writable before
 * a setter changes a shared one. Setters that can affect blending clear stateValid, and getBlend
 * then works out the effective blend and the alpha test flag on demand. getRenderState calls
 * getBlend first and adds the current settings of the textures. Comparison is built on that
 * finished state. The free list and the counts are plain variables without locking.
 */
#include "runtime/engine3d/brush/brush.h"

#include <cstring>
#include <vector>

#include "runtime/platform/graphics/gxcanvas.h"

struct Brush::Data {
    int references = 1;
    // The blend as requested, 0 when none is chosen; the effective one goes to rs.blend.
    int blend = 0;
    // One past the highest layer with a canvas, so layers below it may be empty.
    int layersUsed = 0;
    // False while rs.blend and the alpha test flag in rs.fx have to be derived again.
    bool stateValid = true;
    gxScene::RenderState rs;
    Texture textures[kLayers];
    Data* nextFree = nullptr;
};

namespace {

// Records come from blocks of 64 that live until the process ends.
Brush::Data* freeList = nullptr;

struct BrushPool {
    static Brush::Data* take() {
        if (!freeList) {
            auto* block = new Brush::Data[64];
            // Linking from the last record down makes block[0] the first one handed out.
            for (int n = 63; n >= 0; --n) {
                block[n].nextFree = freeList;
                freeList = &block[n];
            }
        }
        Brush::Data* d = freeList;
        freeList = d->nextFree;
        d->nextFree = nullptr;
        d->references = 1;
        d->blend = 0;
        d->layersUsed = 0;
        d->stateValid = true;
        d->rs = gxScene::RenderState();
        return d;
    }
    static void give(Brush::Data* d) {
        // Lets go of the textures as soon as the brush dies. take() depends on this too, since it
        // resets the other fields but not the textures.
        for (Texture& t : d->textures) t = Texture();
        d->nextFree = freeList;
        freeList = d;
    }
    // A fresh record with the settings of `from`.
    static Brush::Data* copyOf(const Brush::Data* from) {
        Brush::Data* d = take();
        d->blend = from->blend;
        d->layersUsed = from->layersUsed;
        d->stateValid = from->stateValid;
        d->rs = from->rs;
        for (int n = 0; n < from->layersUsed; ++n) d->textures[n] = from->textures[n];
        return d;
    }
};

}  // namespace

Brush::Brush() : data_(BrushPool::take()) {}

Brush::Brush(const Brush& other) : data_(other.data_) {
    ++data_->references;
}

// Colours and alpha multiply, so two alphas of 0.5 give 0.25; shininess adds up and effect flags
// are united. A blend set in `b` wins over that of `a`, and so does each layer of `b` that has a
// canvas.
Brush::Brush(const Brush& a, const Brush& b) : data_(BrushPool::copyOf(a.data_)) {
    gxScene::RenderState& rs = data_->rs;
    const gxScene::RenderState& brs = b.data_->rs;
    for (int c = 0; c < 3; ++c) rs.color[c] *= brs.color[c];
    rs.alpha *= brs.alpha;
    rs.shininess += brs.shininess;
    if (b.data_->blend) data_->blend = b.data_->blend;
    rs.fx |= brs.fx;
    if (b.data_->layersUsed > data_->layersUsed) data_->layersUsed = b.data_->layersUsed;
    for (int n = 0; n < data_->layersUsed; ++n) {
        if (brs.layers[n].canvas) {
            rs.layers[n].canvas = brs.layers[n].canvas;
            // The texture must follow its canvas, because layer settings and the alpha check are
            // read from the texture later.
            data_->textures[n] = b.data_->textures[n];
        }
    }
    // copyOf took over the flag of `a`, whose derived blend need not fit the combination.
    data_->stateValid = false;
}

Brush& Brush::operator=(const Brush& other) {
    // Raised before the old record is dropped, so assigning a brush to itself does not return its
    // record to the pool.
    ++other.data_->references;
    if (--data_->references == 0) BrushPool::give(data_);
    data_ = other.data_;
    return *this;
}

Brush::~Brush() {
    if (--data_->references == 0) BrushPool::give(data_);
}

void Brush::writable() {
    if (data_->references < 2) return;
    // At least one other handle remains, so the record stays alive while copyOf reads it.
    --data_->references;
    data_ = BrushPool::copyOf(data_);
}

void Brush::setColor(const geom::Vector& rgb) {
    writable();
    data_->rs.color[0] = rgb.x;
    data_->rs.color[1] = rgb.y;
    data_->rs.color[2] = rgb.z;
}

void Brush::setAlpha(float alpha) {
    writable();
    // Blending depends only on whether alpha is below 1: going from 1 to 0.5 needs a new decision,
    // from 0.5 to 0.3 none.
    if ((data_->rs.alpha < 1) != (alpha < 1)) data_->stateValid = false;
    data_->rs.alpha = alpha;
}

void Brush::setShininess(float shininess) {
    writable();
    data_->rs.shininess = shininess;
}

void Brush::setBlend(int blend) {
    writable();
    data_->blend = blend;
    data_->stateValid = false;
}

void Brush::setFX(int fx) {
    writable();
    data_->rs.fx = fx;
    data_->stateValid = false;
}

void Brush::setTexture(int index, const Texture& texture, int frame) {
    if (index < 0 || index >= kLayers) return;
    writable();
    data_->textures[index] = texture;
    data_->rs.layers[index].canvas = texture.getCanvas(frame);
    // Counted afresh over all layers, since a null canvas can lower the number: with canvases in 0
    // and 2 it is 3, and clearing 2 makes it 1.
    data_->layersUsed = 0;
    for (int n = 0; n < kLayers; ++n)
        if (data_->rs.layers[n].canvas) data_->layersUsed = n + 1;
    data_->stateValid = false;
}

geom::Vector Brush::getColor() const {
    return {data_->rs.color[0], data_->rs.color[1], data_->rs.color[2]};
}

float Brush::getAlpha() const {
    return data_->rs.alpha;
}

float Brush::getShininess() const {
    return data_->rs.shininess;
}

int Brush::getFX() const {
    return data_->rs.fx;
}

int Brush::getLayersUsed() const {
    return data_->layersUsed;
}

Texture Brush::getTexture(int index) const {
    return index >= 0 && index < kLayers ? data_->textures[index] : Texture();
}

// Although const, this writes its result into the shared record, so the other handles of that
// record find it ready.
int Brush::getBlend() const {
    Data& d = *data_;
    if (d.stateValid) return d.rs.blend;
    d.stateValid = true;
    gxCanvas* masked = d.textures[0].getCanvas(0);
    if (masked && (masked->getFlags() & gxCanvas::kMasked))
        d.rs.fx |= gxScene::kAlphaTest;
    else
        d.rs.fx &= ~gxScene::kAlphaTest;

    // -1 means undecided. Request 0 becomes 1 for a single alpha texture, request 1 holds if any
    // used layer has alpha, and other values are taken as they are.
    int blend = -1;
    if (d.blend == 0) {
        if (d.layersUsed == 1 && d.textures[0].isAlpha()) blend = 1;
    } else if (d.blend == 1) {
        for (int n = 0; n < d.layersUsed; ++n)
            if (d.textures[n].isAlpha()) blend = 1;
    } else {
        blend = d.blend;
    }
    // Undecided cases turn translucent through the effect flag or an alpha below 1: request 1 with
    // no alpha texture, no such flag and alpha 1 ends as 0.
    if (blend < 0) blend = (d.rs.fx & gxScene::kAlphaRefZero) || d.rs.alpha < 1 ? 1 : 0;
    d.rs.blend = blend;
    return blend;
}

const gxScene::RenderState& Brush::getRenderState() const {
    getBlend();
    Data& d = *data_;
    // stateValid does not cover these settings, so they are fetched again on each call.
    for (int n = 0; n < d.layersUsed; ++n) {
        d.rs.layers[n].matrix = d.textures[n].getMatrix();
        d.rs.layers[n].blend = d.textures[n].getBlend();
        d.rs.layers[n].coords = d.textures[n].getCoords();
    }
    return d.rs;
}

bool Brush::operator<(const Brush& other) const {
    const gxScene::RenderState& a = getRenderState();
    const gxScene::RenderState& b = other.getRenderState();
    // The order is of raw bytes and suits sorting and grouping, not ranking by a property. Unused
    // layers take part as well.
    return std::memcmp(&a, &b, sizeof a) < 0;
}
