// DrawBlock and DrawImage as a program calls them (through their registered
// entry points, image handle and all) onto a 640 x 480 x 32 back buffer,
// against SDL2's plain and colour-keyed blits of the same sprites at the same
// places onto a surface of the same size, in alternating rounds in one
// process. Sprites of 16, 32 and 64 pixels square and an odd 37 x 29. Both
// sides first draw a few sprites onto cleared buffers, which must then hold
// the same pixels. Prints min, median and max of the ratio of sprites per
// second (ours / SDL2).
//
//   draw_block_bench [rounds, default 7] [seconds per round and side, default 0.3]
//
// Runs without a display: the runtime's buffer lives in memory until a Flip.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/alternating_rounds.h"
#include "bench/quiet_debugger.h"
#include "runtime/core/host/main_runtime_interface.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kPositions = 4096;
constexpr uint32_t kMask = 0xFF00FF;

int rounds = 7;
double seconds = 0.3;
bool samePixels = true;

std::map<std::string, void*> symbols;

template <typename Fn>
Fn command(const char* signature) {
    return reinterpret_cast<Fn>(symbols.at(signature));
}

struct Place {
    int x, y;
};

std::vector<Place> placesFor(int w, int h) {
    std::vector<Place> places(kPositions);
    uint32_t seed = 12345;
    for (Place& p : places) {
        seed = seed * 1664525 + 1013904223;
        p = {static_cast<int>(seed >> 8) % (kWidth - w), static_cast<int>(seed >> 20) % (kHeight - h)};
    }
    return places;
}

// The sprite: a filled rectangle with a mask-coloured ring and hole.
template <typename Fill>
void drawSprite(int w, int h, Fill fill) {
    fill(0, 0, w, h, kMask);
    fill(w / 8, h / 8, w * 3 / 4, h * 3 / 4, 0x30A0F0);
    fill(w * 3 / 8, h * 3 / 8, w / 4, h / 4, kMask);
}

// Each side's loop is a function of its own, so that both are laid out alike.
template <typename Draw>
__attribute__((noinline)) double spritesPerSecond(const std::vector<Place>& places, Draw draw) {
    const auto start = std::chrono::steady_clock::now();
    long count = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 256; ++i, ++count) draw(places[count % kPositions]);
        elapsed = bench::secondsSince(start);
    } while (elapsed < seconds);
    return count / elapsed;
}

struct Case {
    int w, h;
    bool masked;
    bench::RatioSpread spread;
};
std::vector<Case> cases = {{16, 16, false, {}}, {32, 32, false, {}}, {64, 64, false, {}},
                           {37, 29, false, {}}, {32, 32, true, {}}};

// The program the runtime runs: every case, round after round.
void benchProgram() {
    using Draw = void(KR_STDCALL*)(int, int, int, int);
    command<void(KR_STDCALL*)(int, int, int, int)>("Graphics%width%height%depth=0%mode=0")(kWidth, kHeight, 32, 2);
    const int backBuffer = command<int(KR_STDCALL*)()>("%BackBuffer")();
    auto setBuffer = command<void(KR_STDCALL*)(int)>("SetBuffer%buffer");
    auto createImage = command<int(KR_STDCALL*)(int, int, int)>("%CreateImage%width%height%frames=1");
    auto imageBuffer = command<int(KR_STDCALL*)(int, int)>("%ImageBuffer%image%frame=0");
    auto color = command<void(KR_STDCALL*)(int, int, int)>("Color%red%green%blue");
    auto rect = command<void(KR_STDCALL*)(int, int, int, int, int)>("Rect%x%y%width%height%solid=1");
    auto cls = command<void(KR_STDCALL*)()>("Cls");
    auto lock = command<void(KR_STDCALL*)(int)>("LockBuffer%buffer=0");
    auto unlock = command<void(KR_STDCALL*)(int)>("UnlockBuffer%buffer=0");
    auto readPixelFast = command<int(KR_STDCALL*)(int, int, int)>("%ReadPixelFast%x%y%buffer=0");
    auto drawBlock = command<Draw>("DrawBlock%image%x%y%frame=0");
    auto drawImage = command<Draw>("DrawImage%image%x%y%frame=0");
    auto maskImage = command<void(KR_STDCALL*)(int, int, int, int)>("MaskImage%image%red%green%blue");

    SDL_Surface* target = SDL_CreateRGBSurface(0, kWidth, kHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (Case& c : cases) {
        const int image = createImage(c.w, c.h, 1);
        setBuffer(imageBuffer(image, 0));
        drawSprite(c.w, c.h, [&](int x, int y, int w, int h, uint32_t rgb) {
            color(rgb >> 16, (rgb >> 8) & 255, rgb & 255);
            rect(x, y, w, h, 1);
        });
        setBuffer(backBuffer);
        maskImage(image, kMask >> 16, (kMask >> 8) & 255, kMask & 255);
        SDL_Surface* sprite = SDL_CreateRGBSurface(0, c.w, c.h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        drawSprite(c.w, c.h, [&](int x, int y, int w, int h, uint32_t rgb) {
            SDL_Rect r{x, y, w, h};
            SDL_FillRect(sprite, &r, rgb);
        });
        if (c.masked) SDL_SetColorKey(sprite, SDL_TRUE, kMask);
        const Draw ours = c.masked ? drawImage : drawBlock;
        const auto oursDraw = [&](const Place& p) { ours(image, p.x, p.y, 0); };
        const auto theirsDraw = [&](const Place& p) {
            SDL_Rect d{p.x, p.y, c.w, c.h};
            SDL_BlitSurface(sprite, nullptr, target, &d);
        };

        cls();
        SDL_FillRect(target, nullptr, 0);
        for (const Place& p : {Place{0, 0}, Place{3, 1}, Place{kWidth - c.w, kHeight - c.h}, Place{101, 57}}) {
            oursDraw(p);
            theirsDraw(p);
        }
        lock(backBuffer);
        for (int y = 0; y < kHeight && samePixels; ++y) {
            const auto* theirs = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
            for (int x = 0; x < kWidth && samePixels; ++x) {
                const uint32_t a = static_cast<uint32_t>(readPixelFast(x, y, backBuffer)) & 0xFFFFFF;
                if (a != (theirs[x] & 0xFFFFFF)) {
                    std::printf("the sides draw different pixels at %d, %d: %06X against %06X\n", x, y, a,
                                theirs[x] & 0xFFFFFF);
                    samePixels = false;
                }
            }
        }
        unlock(backBuffer);
        if (!samePixels) return;

        const std::vector<Place> places = placesFor(c.w, c.h);
        c.spread = bench::alternate(
            rounds, [&] { return spritesPerSecond(places, oursDraw); },
            [&] { return spritesPerSecond(places, theirsDraw); });
        SDL_FreeSurface(sprite);
    }
    SDL_FreeSurface(target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
    if (argc > 2) seconds = std::atof(argv[2]);
    // The runtime's buffer stays in memory: no window is wanted.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    MainRuntime* rt = runtimeGetRuntime();
    while (const char* sig = rt->nextSym())
        symbols[sig] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));
    QuietDebugger debugger;
    rt->execute(benchProgram, "", &debugger);
    if (!samePixels) return 1;
    for (const Case& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "%s %d x %d vs SDL2's %s blit:", c.masked ? "DrawImage" : "DrawBlock", c.w,
                      c.h, c.masked ? "keyed" : "plain");
        bench::print(what, c.spread, 1.0);
    }
    return 0;
}
