#pragma once
// What a brush layer shows: the frames of a stored texture and the settings
// the scene applies to the layer (blend, coordinate set, texture matrix). A
// handle to a shared, counted record; the default handle is no texture and
// answers neutral values.
#include <string>

#include "runtime/platform/graphics/gxscene.h"

struct StoredTexture;
class gxCanvas;

class Texture {
public:
    Texture() = default;
    // Loaded by name: the filter rules add their flags.
    Texture(const std::string& file, int flags);
    // Frames cut from a strip.
    Texture(const std::string& file, int flags, int frameWidth, int frameHeight, int first, int count);
    // Made by size, private to this texture.
    Texture(int width, int height, int flags, int frames);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    ~Texture();

    bool isNull() const { return !data_; }
    gxCanvas* getCanvas(int frame) const;
    int frameCount() const;
    int getFlags() const;
    StoredTexture* getStored() const;
    bool isAlpha() const;
    int getBlend() const;
    int getCoords() const;
    // Null until the texture was first scaled, rotated or positioned; then one
    // address for the texture's whole life.
    const gxTransform* getMatrix() const;

    void setScale(float u, float v);
    void setRotation(float angle);
    void setPosition(float u, float v);
    void setBlend(int blend);
    void setCoords(int coords);

    // Two handles of one record.
    bool sameAs(const Texture& other) const { return data_ == other.data_; }

private:
    struct Data;
    void adopt(StoredTexture* stored, int flags);
    void release();
    // The record, its matrix to be made again from a changed scale,
    // rotation or position; null for a null texture.
    Data* changeMatrix();

    Data* data_ = nullptr;
};
