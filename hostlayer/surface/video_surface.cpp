/*
 * Hands out surfaces that can be declared lost all at once, without keeping a list of them. Each
 * surface records the generation current at its creation, and loseVideoSurfaces raises the shared
 * number, so an older surface finds itself lost on its next lock, fill or blit. The same
 * file-level state holds the fault switch that create and lock consult.
 */
#include "hostlayer/surface/video_surface.h"

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

uint32_t currentGeneration = 1;
// Negative means the environment has not been read yet; a value set before the first query
// therefore takes its place.
int faults = -1;

}  // namespace

int surfaceFaults() {
    if (faults < 0) {
        faults = 0;
        if (const char* text = std::getenv("KORVO_SURFACE_FAULTS")) {
            // Substring tests, so "create,lock" gives 1 | 2 = 3 and other words are ignored.
            if (std::strstr(text, "create")) faults |= kFailCreate;
            if (std::strstr(text, "lock")) faults |= kFailLock;
        }
    }
    return faults;
}

void setSurfaceFaults(int f) {
    faults = f;
}

void loseVideoSurfaces() {
    ++currentGeneration;
}

VideoSurface::VideoSurface(std::unique_ptr<Surface> surface)
    : surface_(std::move(surface)), generation_(currentGeneration) {}

std::unique_ptr<VideoSurface> VideoSurface::create(int width, int height, const PixelLayout& layout,
                                                   SurfaceStatus* status) {
    std::unique_ptr<Surface> surface;
    if (!(surfaceFaults() & kFailCreate)) surface = Surface::create(width, height, layout);
    // A simulated failure and a real one take this same path, so callers cannot tell them apart.
    if (!surface) {
        *status = SurfaceStatus::OutOfMemory;
        return nullptr;
    }
    *status = SurfaceStatus::Ok;
    return std::unique_ptr<VideoSurface>(new VideoSurface(std::move(surface)));
}

bool VideoSurface::isLost() const {
    return generation_ != currentGeneration;
}

SurfaceStatus VideoSurface::lock(LockedPixels* out) {
    // Loss is tested before the simulated fault, so a lost surface reports Lost even while locks
    // are made to fail.
    if (isLost()) return SurfaceStatus::Lost;
    if (surfaceFaults() & kFailLock) return SurfaceStatus::Busy;
    *out = surface_->lock();
    return SurfaceStatus::Ok;
}

void VideoSurface::unlock() {
    // Works on a lost surface too, since a lock taken before the loss still has to be released;
    // without a lock held it does nothing.
    if (surface_->lockCount() > 0) surface_->unlock();
}

SurfaceStatus VideoSurface::fill(const Rect& r, uint32_t pixel) {
    if (isLost()) return SurfaceStatus::Lost;
    surface_->fill(r, pixel);
    return SurfaceStatus::Ok;
}

SurfaceStatus VideoSurface::blit(const Rect& dst, VideoSurface& src, const Rect& srcRect,
                                 std::optional<uint32_t> colorKey) {
    if (isLost() || src.isLost()) return SurfaceStatus::Lost;
    surface_->blit(dst, src.surface(), srcRect, colorKey);
    return SurfaceStatus::Ok;
}

}  // namespace host
