#pragma once
// The appearance of a surface or a model: colour, alpha, shininess, blend,
// effect flags and eight texture layers. A one-pointer handle to a pooled,
// counted record that setters copy first when it is shared, with the scene's
// render state derived from it lazily.
#include "runtime/engine3d/geom/geom.h"
#include "runtime/engine3d/texture/texture.h"
#include "runtime/platform/graphics/gxscene.h"

class Brush {
public:
    static constexpr int kLayers = gxScene::kMaxLayers;

    Brush();
    Brush(const Brush& other);
    // The combination of a surface's brush `a` with a model's brush `b`.
    Brush(const Brush& a, const Brush& b);
    Brush& operator=(const Brush& other);
    ~Brush();

    void setColor(const geom::Vector& rgb);
    void setAlpha(float alpha);
    void setShininess(float shininess);
    void setBlend(int blend);
    void setFX(int fx);
    // Index 0 to 7; other indices are ignored.
    void setTexture(int index, const Texture& texture, int frame);

    geom::Vector getColor() const;
    float getAlpha() const;
    float getShininess() const;
    int getFX() const;
    int getLayersUsed() const;
    Texture getTexture(int index) const;
    // The effective blend: not 0 means translucent.
    int getBlend() const;
    const gxScene::RenderState& getRenderState() const;

    // Byte order of the render states; equal brushes draw the same.
    bool operator<(const Brush& other) const;
    bool operator==(const Brush& other) const { return !(*this < other) && !(other < *this); }
    // Two handles of one record.
    bool sameRecord(const Brush& other) const { return data_ == other.data_; }

    struct Data;  // the pooled record (brush.cpp)

private:
    void writable();

    Data* data_;
};
