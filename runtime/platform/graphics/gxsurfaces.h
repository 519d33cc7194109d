#pragma once
// Surface utilities of the graphics device: surfaces for canvas flags, texture
// sizes, image files, stretched copies and mip levels.
#include <memory>
#include <string>

#include "hostlayer/surface/surface.h"

class gxGraphics;

// Textures may be any power-of-two size up to this many pixels a side.
constexpr int kMaxTextureSide = 2048;

// A surface for a set of canvas flags (gxCanvas::Flags); null when the size
// is unusable.
std::shared_ptr<host::Surface> makeSurface(int width, int height, int flags, const gxGraphics& graphics);

// Rounds each side up to a power of two (1 at least) and lowers it to the
// largest texture side.
void fitTextureSize(int* width, int* height);

// Decodes an image file into a new surface for the flags, applying the alpha
// rules of the flags; null when the file cannot be read.
std::shared_ptr<host::Surface> loadSurface(const std::string& file, int flags, const gxGraphics& graphics);

// Nearest-pixel copy between rectangles of two surfaces, converting layouts.
// Negative source sizes mirror. Pixels falling outside either surface are
// skipped.
void stretchSurface(host::Surface& dest, int dx, int dy, int dw, int dh, host::Surface& src, int sx, int sy,
                    int sw, int sh);

// Fills every mip sub-level of a surface from the level above it.
void buildMipmaps(host::Surface& surface);
