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
// is needed outside the host layer. sprite_blit_bench_native is the same
// program built for the 64-bit host without the runtime: its side is the
// surface blit that canvases call, after the same clipping, against the
// host's own build of the library.
#include <dlfcn.h>

#include "bench/alternating_rounds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef KORVO_SURFACE_BLIT_ONLY
#include "hostlayer/surface/surface.h"
#else
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#endif

namespace {

constexpr int kWidth = 640, kHeight = 480, kPositions = 4096;

struct Rect {
    int x, y, w, h;
};

// The head of the library's surface record, as its header lays it out.
struct SdlSurface {
    uint32_t flags;
    void* format;
    int w, h, pitch;
    void* pixels;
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

// Each side's loop is a function of its own, so that the compiler lays out
// both alike (inlined into main, the two sides' loops came out differently).
template <typename Blit>
__attribute__((noinline)) double spritesPerSecond(double seconds, const std::vector<Rect>& places, Blit blit) {
    const auto start = std::chrono::steady_clock::now();
    long count = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 256; ++i, ++count) blit(places[count % kPositions]);
        elapsed = bench::secondsSince(start);
    } while (elapsed < seconds);
    return count / elapsed;
}

#ifdef KORVO_SURFACE_BLIT_ONLY
// The blit under a canvas: clipped to the destination, then copied with or
// without the sprite's colour key.
class Sprites {
public:
    Sprites() : screen_(host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8())) {}
    struct Sprite {
        std::unique_ptr<host::Surface> surface;
    };
    Sprite* create(int side) { return new Sprite{host::Surface::create(side, side, host::PixelLayout::x8r8g8b8())}; }
    void free(Sprite* sprite) { delete sprite; }
    void fill(Sprite* sprite, int x, int y, int w, int h, uint32_t colour) {
        sprite->surface->fill({x, y, w, h}, colour);
    }
    void draw(int x, int y, Sprite* sprite, int side, bool solid) {
        const host::Rect bounds = screen_->bounds();
        if (x < 0 || y < 0 || x > bounds.w - side || y > bounds.h - side) return;
        if (solid) {
            screen_->blit({x, y, side, side}, *sprite->surface, {0, 0, side, side});
        } else {
            screen_->blit({x, y, side, side}, *sprite->surface, {0, 0, side, side}, 0xFF00FF);
        }
    }

    host::Surface& screen() { return *screen_; }

private:
    std::unique_ptr<host::Surface> screen_;
};
#else
// Main's canvases: the DrawImage and DrawBlock path.
class Sprites {
public:
    Sprites()
        : screen_(host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8())),
          graphics_(nullptr, screen_, screen_) {}
    class Sprite;
    Sprite* create(int side) {
        gxCanvas* canvas = graphics_.createCanvas(side, side, 0);
        canvas->setMask(0xFF00FF);
        return reinterpret_cast<Sprite*>(canvas);
    }
    void free(Sprite* sprite) { graphics_.freeCanvas(canvasOf(sprite)); }
    void fill(Sprite* sprite, int x, int y, int w, int h, uint32_t colour) {
        canvasOf(sprite)->setColor(colour);
        canvasOf(sprite)->rect(x, y, w, h, true);
    }
    void draw(int x, int y, Sprite* sprite, int side, bool solid) {
        graphics_.getBackCanvas()->blit(x, y, canvasOf(sprite), 0, 0, side, side, solid);
    }

    host::Surface& screen() { return *screen_; }

private:
    static gxCanvas* canvasOf(Sprite* sprite) { return reinterpret_cast<gxCanvas*>(sprite); }
    std::shared_ptr<host::Surface> screen_;
    gxGraphics graphics_;
};
#endif

// Both sides draw the sprite at a few places, overlapping and at the edges,
// onto cleared screens, which must then hold the same pixels.
template <typename Ours, typename Theirs>
bool drawSamePixels(host::Surface& screen, const SdlApi& sdl, void* target, int side, Ours ours, Theirs theirs) {
    const Rect whole{0, 0, kWidth, kHeight};
    screen.fill(screen.bounds(), 0);
    sdl.fillRect(target, &whole, 0);
    for (const Rect& r : {Rect{0, 0, side, side}, Rect{3, 1, side, side}, Rect{kWidth - side, kHeight - side, side, side},
                          Rect{101, 57, side, side}}) {
        ours(r);
        theirs(r);
    }
    const auto* theirPixels = static_cast<const SdlSurface*>(target);
    for (int y = 0; y < kHeight; ++y) {
        const auto* theirRow = static_cast<const uint8_t*>(theirPixels->pixels) + y * theirPixels->pitch;
        for (int x = 0; x < kWidth; ++x) {
            uint32_t a, b;
            std::memcpy(&a, screen.row(y) + 4 * x, 4);
            std::memcpy(&b, theirRow + 4 * x, 4);
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                std::printf("the sides draw different pixels at %d, %d: %06X against %06X\n", x, y, a & 0xFFFFFF,
                            b & 0xFFFFFF);
                return false;
            }
        }
    }
    return true;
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
    Sprites ours;
    void* target = sdl.createSurface(0, kWidth, kHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);

    struct Case {
        int side;
        bool masked;
    };
    for (const Case& c : {Case{32, true}, Case{16, false}, Case{32, false}, Case{64, false}}) {
        const std::vector<Rect> places = placesFor(c.side);
        Sprites::Sprite* sprite = ours.create(c.side);
        drawSprite(c.side, [&](int x, int y, int w, int h, uint32_t colour) { ours.fill(sprite, x, y, w, h, colour); });
        void* ref = sdl.createSurface(0, c.side, c.side, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        drawSprite(c.side, [&](int x, int y, int w, int h, uint32_t colour) {
            const Rect r{x, y, w, h};
            sdl.fillRect(ref, &r, colour);
        });
        if (c.masked) sdl.setColorKey(ref, 1, 0xFF00FF);
        const auto oursDraw = [&](const Rect& r) { ours.draw(r.x, r.y, sprite, c.side, !c.masked); };
        const auto theirsDraw = [&](const Rect& r) {
            Rect d = r;
            sdl.blit(ref, nullptr, target, &d);
        };
        if (!drawSamePixels(ours.screen(), sdl, target, c.side, oursDraw, theirsDraw)) return 1;
        const bench::RatioSpread spread = bench::alternate(
            rounds,
            [&] { return spritesPerSecond(seconds, places, oursDraw); },
            [&] { return spritesPerSecond(seconds, places, theirsDraw); });
        char what[64];
        std::snprintf(what, sizeof what, "%s %d x %d sprites vs the library:", c.masked ? "masked" : "unmasked",
                      c.side, c.side);
        bench::print(what, spread, 1.0);
        sdl.freeSurface(ref);
        ours.free(sprite);
    }
    // Drawing a sprite whole never costs more than drawing it masked.
    for (int side : {16, 32}) {
        const std::vector<Rect> places = placesFor(side);
        Sprites::Sprite* sprite = ours.create(side);
        drawSprite(side, [&](int x, int y, int w, int h, uint32_t colour) { ours.fill(sprite, x, y, w, h, colour); });
        const auto drawn = [&](bool solid) {
            return spritesPerSecond(seconds, places,
                                    [&](const Rect& r) { ours.draw(r.x, r.y, sprite, side, solid); });
        };
        const bench::RatioSpread spread =
            bench::alternate(rounds, [&] { return drawn(true); }, [&] { return drawn(false); });
        char what[64];
        std::snprintf(what, sizeof what, "unmasked %d x %d sprites vs masked ones:", side, side);
        bench::print(what, spread, 1.0);
        ours.free(sprite);
    }
    sdl.freeSurface(target);
    return 0;
}
