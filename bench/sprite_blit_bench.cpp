// Masked drawing of 32 x 32 sprites onto a 640 x 480 32-bit buffer: the
// canvas's colour-keyed blit against the window system library's own
// colour-keyed surface blit, on the same sprites at the same places, in one
// run. Prints sprites per second of each and their ratio (ours / theirs).
//
//   sprite_blit_bench [seconds per side, default 2]
//
// The library is reached by its exported names (dlopen), so no header of it
// is needed outside the host layer.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kSprite = 32, kPositions = 4096;

struct Rect {
    int x, y, w, h;
};

struct SdlApi {
    void* (*createSurface)(uint32_t, int, int, int, uint32_t, uint32_t, uint32_t, uint32_t);
    int (*setColorKey)(void*, int, uint32_t);
    int (*fillRect)(void*, const Rect*, uint32_t);
    int (*blit)(void*, const Rect*, void*, Rect*);
    void (*freeSurface)(void*);

    bool load() {
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
        if (!lib) return false;
        createSurface = reinterpret_cast<decltype(createSurface)>(dlsym(lib, "SDL_CreateRGBSurface"));
        setColorKey = reinterpret_cast<decltype(setColorKey)>(dlsym(lib, "SDL_SetColorKey"));
        fillRect = reinterpret_cast<decltype(fillRect)>(dlsym(lib, "SDL_FillRect"));
        blit = reinterpret_cast<decltype(blit)>(dlsym(lib, "SDL_UpperBlit"));
        freeSurface = reinterpret_cast<decltype(freeSurface)>(dlsym(lib, "SDL_FreeSurface"));
        return createSurface && setColorKey && fillRect && blit && freeSurface;
    }
};

// The sprite's shape: a filled square with a magenta (mask) ring and hole.
template <typename Fill>
void drawSprite(Fill fill) {
    fill(0, 0, kSprite, kSprite, 0xFF00FF);
    fill(4, 4, 24, 24, 0x30A0F0);
    fill(12, 12, 8, 8, 0xFF00FF);
}

template <typename Blit>
double spritesPerSecond(double seconds, const std::vector<Rect>& places, Blit blit) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long count = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 1024; ++i, ++count) blit(places[count % kPositions]);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return count / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::vector<Rect> places(kPositions);
    uint32_t seed = 12345;
    for (Rect& r : places) {
        seed = seed * 1664525 + 1013904223;
        r = {static_cast<int>(seed >> 8) % (kWidth - kSprite), static_cast<int>(seed >> 20) % (kHeight - kSprite),
             kSprite, kSprite};
    }

    std::shared_ptr<host::Surface> screen = host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8());
    gxGraphics gfx(nullptr, screen, screen);
    gxCanvas* dest = gfx.getBackCanvas();
    gxCanvas* sprite = gfx.createCanvas(kSprite, kSprite, 0);
    sprite->setMask(0xFF00FF);
    drawSprite([&](int x, int y, int w, int h, uint32_t c) {
        sprite->setColor(c);
        sprite->rect(x, y, w, h, true);
    });
    const double ours = spritesPerSecond(seconds, places, [&](const Rect& r) {
        dest->blit(r.x, r.y, sprite, 0, 0, kSprite, kSprite, false);
    });

    SdlApi sdl;
    if (!sdl.load()) {
        std::printf("canvas masked blit: %.0f sprites/s (the reference library is not available)\n", ours);
        return 1;
    }
    void* target = sdl.createSurface(0, kWidth, kHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    void* ref = sdl.createSurface(0, kSprite, kSprite, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    drawSprite([&](int x, int y, int w, int h, uint32_t c) {
        const Rect r{x, y, w, h};
        sdl.fillRect(ref, &r, c);
    });
    sdl.setColorKey(ref, 1, 0xFF00FF);
    const double theirs = spritesPerSecond(seconds, places, [&](const Rect& r) {
        Rect d = r;
        sdl.blit(ref, nullptr, target, &d);
    });
    sdl.freeSurface(ref);
    sdl.freeSurface(target);

    std::printf("canvas masked blit:    %12.0f sprites/s\n", ours);
    std::printf("reference keyed blit:  %12.0f sprites/s\n", theirs);
    std::printf("ratio (canvas / reference): %.2f\n", ours / theirs);
    return 0;
}
