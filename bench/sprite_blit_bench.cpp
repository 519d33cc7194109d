// Sprite drawing onto a 640 x 480 32-bit buffer: the canvas's blits against
// the window system library's own surface blits, on the same sprites at the
// same places, in alternating rounds in one process: masked 32 x 32 sprites
// (DrawImage) against its colour-keyed blit, and unmasked ones of 16, 32 and
// 64 pixels (DrawBlock) against its plain blit; then our unmasked 16 x 16
// and 32 x 32 sprites against our masked ones of the same size. Prints min,
// median and max of the ratio of sprites per second (ours / theirs).
//
//   sprite_blit_bench [rounds, default 7] [seconds per round and side, default 0.3]
//
// The library is reached by its exported names (dlopen), so no header of it
// is needed outside the host layer.
#include <dlfcn.h>

#include "bench/alternating_rounds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kPositions = 4096;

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
void drawSprite(int side, Fill fill) {
    fill(0, 0, side, side, 0xFF00FF);
    fill(side / 8, side / 8, side * 3 / 4, side * 3 / 4, 0x30A0F0);
    fill(side * 3 / 8, side * 3 / 8, side / 4, side / 4, 0xFF00FF);
}

template <typename Blit>
double spritesPerSecond(double seconds, const std::vector<Rect>& places, Blit blit) {
    const auto start = std::chrono::steady_clock::now();
    long count = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 256; ++i, ++count) blit(places[count % kPositions]);
        elapsed = bench::secondsSince(start);
    } while (elapsed < seconds);
    return count / elapsed;
}

std::vector<Rect> placesFor(int side) {
    std::vector<Rect> places(kPositions);
    uint32_t seed = 12345;
    for (Rect& r : places) {
        seed = seed * 1664525 + 1013904223;
        r = {static_cast<int>(seed >> 8) % (kWidth - side), static_cast<int>(seed >> 20) % (kHeight - side), side,
             side};
    }
    return places;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.3;
    SdlApi sdl;
    if (!sdl.load()) {
        std::printf("the reference library is not available\n");
        return 1;
    }
    std::shared_ptr<host::Surface> screen = host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8());
    gxGraphics gfx(nullptr, screen, screen);
    gxCanvas* dest = gfx.getBackCanvas();
    void* target = sdl.createSurface(0, kWidth, kHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);

    struct Case {
        int side;
        bool masked;
    };
    for (const Case& c : {Case{32, true}, Case{16, false}, Case{32, false}, Case{64, false}}) {
        const std::vector<Rect> places = placesFor(c.side);
        gxCanvas* sprite = gfx.createCanvas(c.side, c.side, 0);
        sprite->setMask(0xFF00FF);
        drawSprite(c.side, [&](int x, int y, int w, int h, uint32_t colour) {
            sprite->setColor(colour);
            sprite->rect(x, y, w, h, true);
        });
        void* ref = sdl.createSurface(0, c.side, c.side, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        drawSprite(c.side, [&](int x, int y, int w, int h, uint32_t colour) {
            const Rect r{x, y, w, h};
            sdl.fillRect(ref, &r, colour);
        });
        if (c.masked) sdl.setColorKey(ref, 1, 0xFF00FF);
        const bench::RatioSpread spread = bench::alternate(
            rounds,
            [&] {
                return spritesPerSecond(seconds, places, [&](const Rect& r) {
                    dest->blit(r.x, r.y, sprite, 0, 0, c.side, c.side, !c.masked);
                });
            },
            [&] {
                return spritesPerSecond(seconds, places, [&](const Rect& r) {
                    Rect d = r;
                    sdl.blit(ref, nullptr, target, &d);
                });
            });
        char what[64];
        std::snprintf(what, sizeof what, "%s %d x %d sprites vs the library:", c.masked ? "masked" : "unmasked",
                      c.side, c.side);
        bench::print(what, spread, 1.0);
        sdl.freeSurface(ref);
        gfx.freeCanvas(sprite);
    }
    // Drawing a sprite whole never costs more than drawing it masked.
    for (int side : {16, 32}) {
        const std::vector<Rect> places = placesFor(side);
        gxCanvas* sprite = gfx.createCanvas(side, side, 0);
        sprite->setMask(0xFF00FF);
        drawSprite(side, [&](int x, int y, int w, int h, uint32_t colour) {
            sprite->setColor(colour);
            sprite->rect(x, y, w, h, true);
        });
        const auto drawn = [&](bool solid) {
            return spritesPerSecond(seconds, places,
                                    [&](const Rect& r) { dest->blit(r.x, r.y, sprite, 0, 0, side, side, solid); });
        };
        const bench::RatioSpread spread =
            bench::alternate(rounds, [&] { return drawn(true); }, [&] { return drawn(false); });
        char what[64];
        std::snprintf(what, sizeof what, "unmasked %d x %d sprites vs masked ones:", side, side);
        bench::print(what, spread, 1.0);
        gfx.freeCanvas(sprite);
    }
    sdl.freeSurface(target);
    return 0;
}
