#pragma once
// Surfaces that the display may take away: a display mode change loses every
// one made before it, as video memory is lost on a real display. A lost
// surface keeps its memory until its owner lets it go, so that a pointer from
// a lock taken before the loss stays valid until the unlock. For tests, a
// switch makes creations and locks fail.
#include <cstdint>
#include <memory>

#include "hostlayer/surface/surface.h"

namespace host {

enum class SurfaceStatus { Ok, Lost, Busy, OutOfMemory };

class VideoSurface {
public:
    // The surface, or null with `status` OutOfMemory.
    static std::unique_ptr<VideoSurface> create(int width, int height, const PixelLayout& layout,
                                                SurfaceStatus* status);

    Surface& surface() { return *surface_; }
    bool isLost() const;
    // Ok with the pixels; Lost or Busy without.
    SurfaceStatus lock(LockedPixels* out);
    void unlock();
    // Colour fill and copy: Lost when either surface is lost.
    SurfaceStatus fill(const Rect& r, uint32_t pixel);
    SurfaceStatus blit(const Rect& dst, VideoSurface& src, const Rect& srcRect,
                       std::optional<uint32_t> colorKey = std::nullopt);

private:
    explicit VideoSurface(std::unique_ptr<Surface> surface);
    std::unique_ptr<Surface> surface_;
    uint32_t generation_;
};

// Loses every video surface made so far: what a display mode change does.
void loseVideoSurfaces();

// The test switch, also read once from KORVO_SURFACE_FAULTS ("create", "lock"
// or both, comma-separated): creations fail with OutOfMemory, locks with Busy.
enum SurfaceFault { kFailCreate = 1, kFailLock = 2 };
void setSurfaceFaults(int faults);
int surfaceFaults();

}  // namespace host
