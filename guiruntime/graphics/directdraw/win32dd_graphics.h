#pragma once
// The DirectDraw configuration's graphics: a KRGraphics over display
// surfaces that re-makes them whenever the display lost them, so callers
// never see a lost surface.
#include <memory>
#include <vector>

#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/surface/video_surface.h"

class KRModule;

class Win32DDGraphics final : public KRGraphics {
public:
    // 0 system memory in R8G8B8; 1 the display's format; 2 as 0 with a kind-1
    // companion that serves as its video copy; 3 the primary surface; 4 a
    // primary with one back buffer.
    enum Kind { kSystem = 0, kVideo = 1, kSystemWithVideoCopy = 2, kPrimary = 3, kFlipping = 4 };

    Win32DDGraphics(int32_t w, int32_t h, int32_t kind);
    ~Win32DDGraphics() override;

    int32_t query(int32_t qid) override;
    KRGraphics* createCompatible(int32_t w, int32_t h) override;
    void fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) override;
    void writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src, int32_t srcPitch) override;
    void blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override;
    void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) override;
    void unlock() override;

    // True once the surfaces exist and are not lost (made again if needed).
    bool validate();
    // The drawing surface and, for kinds 3 and 4, the primary; null when
    // missing or lost.
    host::VideoSurface* surface() const;
    host::VideoSurface* frontSurface() const;
    // Kind 4: the back buffer becomes the front one.
    bool flipChain();

    // The surface held for text: "Failed to lock HDC" when already taken.
    bool getDC(uint8_t** pixels, int32_t* pitch, int32_t* format);
    void releaseDC();

    int32_t kind;
    int32_t format = 0;
    bool dirty = true;

private:
    void releaseSurfaces();
    bool makeSurfaces();
    host::VideoSurface* front() const { return kind == kFlipping ? front_.get() : surface_.get(); }

    std::unique_ptr<host::VideoSurface> surface_;
    std::unique_ptr<host::VideoSurface> front_;  // kind 4 only
    KRRef<Win32DDGraphics> companion_;           // kind 2 only
    int32_t lockCount_ = 0;
    uint8_t* pixels_ = nullptr;
    int32_t pitch_ = 0;
    int32_t lockedFormat_ = 0;
    KRRef<KRPixmap> fallback_;
    // Surfaces replaced while the program held a lock: kept until the unlock,
    // so its pointer stays valid.
    std::vector<std::unique_ptr<host::VideoSurface>> retired_;
    bool dcTaken_ = false;
};

// The DirectDraw module: "Win32DD", subsystem "Graphics", config "DirectDraw".
KRModule& win32DDModule();
// The graphics of the whole desktop (kind 3), made again when lost.
Win32DDGraphics* ddDesktopGraphics();
// The display layout of a format code, and back (0 for none of 1-4); an
// unknown layout is "Unrecognized DirectDraw pixel format: ..." with report.
int32_t ddToPixelFormat(const host::PixelLayout& layout, bool report);
host::PixelLayout pixelFormatToDD(int32_t format);
