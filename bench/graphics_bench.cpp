// The runtime's 2D presentation and pixel paths against plain code doing
// the same work, in alternating rounds in one process:
//  - Cls plus Flip of a 640 x 480 x 32 window, against a plain SDL2 window
//    that fills its window surface and presents it;
//  - WritePixelFast over a whole locked 640 x 480 buffer, against a C loop
//    that makes one out-of-line call per pixel to store it (no per-pixel
//    command can match a store the compiler inlines);
//  - ReadPixelFast over it, against a C loop with one out-of-line call per
//    pixel that loads it.
// The commands run through their registered entry points, as a program
// calls them. Prints min, median and max of the ratio (ours / anchor).
//
//   graphics_bench [rounds, default 7] [frames per round, default 60]
//
// With DISPLAY set both draw on that display (run it under Xvfb too);
// otherwise on SDL's dummy driver, whose present does nothing. The plain
// window takes the same framebuffer hint the runtime sets, so both present
// the same way.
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

constexpr int kWidth = 640, kHeight = 480;
using Clock = std::chrono::steady_clock;

int rounds = 7;
int frames = 60;

std::map<std::string, void*> symbols;

template <typename Fn>
Fn command(const char* signature) {
    return reinterpret_cast<Fn>(symbols.at(signature));
}

// The anchor of WritePixelFast: one call per pixel that the compiler cannot
// inline, storing into plain memory.
__attribute__((noinline)) void storePixel(uint32_t* pixels, int x, int y, uint32_t argb) {
    pixels[y * kWidth + x] = argb;
    asm volatile("" ::: "memory");
}

struct PlainWindow {
    SDL_Window* window = nullptr;

    double fillAndPresent() {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 0;
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, i & 255, 0, 0));
            SDL_UpdateWindowSurface(window);
            SDL_PumpEvents();
        }
        return frames / bench::secondsSince(start);
    }
};

// The anchor of ReadPixelFast: one call per pixel loading from plain memory.
__attribute__((noinline)) uint32_t loadPixel(const uint32_t* pixels, int x, int y) {
    asm volatile("" ::: "memory");
    return pixels[y * kWidth + x];
}

double plainReadLoop() {
    static std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF102030u);
    uint32_t sum = 0;
    const auto start = Clock::now();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) sum += loadPixel(pixels.data(), x, y);
    asm volatile("" : : "r"(sum));
    return 1 / bench::secondsSince(start);
}

double plainCallLoop() {
    static std::vector<uint32_t> pixels(kWidth * kHeight);
    const auto start = Clock::now();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) storePixel(pixels.data(), x, y, 0xFF000000u | static_cast<uint32_t>(x ^ y));
    return 1 / bench::secondsSince(start);
}

bench::RatioSpread flipSpread, pixelSpread, readSpread;

// The program the runtime runs: both sides, round after round.
void benchProgram() {
    using NoArgs = void(KR_STDCALL*)();
    using IntArg = void(KR_STDCALL*)(int);
    using Graphics = void(KR_STDCALL*)(int, int, int, int);
    using WritePixelFast = void(KR_STDCALL*)(int, int, int, int);
    command<Graphics>("Graphics%width%height%depth=0%mode=0")(kWidth, kHeight, 32, 2);
    // Drawing on the back buffer, as programs do, so that every Flip presents.
    command<IntArg>("SetBuffer%buffer")(command<int(KR_STDCALL*)()>("%BackBuffer")());
    auto clsColor = command<void(KR_STDCALL*)(int, int, int)>("ClsColor%red%green%blue");
    auto cls = command<NoArgs>("Cls");
    auto flip = command<IntArg>("Flip%vwait=1");
    auto lock = command<IntArg>("LockBuffer%buffer=0");
    auto unlock = command<IntArg>("UnlockBuffer%buffer=0");
    auto writePixelFast = command<WritePixelFast>("WritePixelFast%x%y%argb%buffer=0");
    auto readPixelFast = command<int(KR_STDCALL*)(int, int, int)>("%ReadPixelFast%x%y%buffer=0");

    PlainWindow plain;
    plain.window = SDL_CreateWindow("plain", 0, 0, kWidth, kHeight, 0);
    if (!plain.window) {
        std::fprintf(stderr, "plain SDL2 window: %s\n", SDL_GetError());
        return;
    }
    flipSpread = bench::alternate(
        rounds,
        [&] {
            const auto start = Clock::now();
            for (int i = 0; i < frames; ++i) {
                clsColor(i & 255, 0, 0);
                cls();
                flip(0);
            }
            return frames / bench::secondsSince(start);
        },
        [&] { return plain.fillAndPresent(); });
    SDL_DestroyWindow(plain.window);

    pixelSpread = bench::alternate(
        rounds,
        [&] {
            const auto start = Clock::now();
            lock(0);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) writePixelFast(x, y, static_cast<int>(0xFF000000u | (x ^ y)), 0);
            unlock(0);
            return 1 / bench::secondsSince(start);
        },
        plainCallLoop);

    readSpread = bench::alternate(
        rounds,
        [&] {
            uint32_t sum = 0;
            const auto start = Clock::now();
            lock(0);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) sum += static_cast<uint32_t>(readPixelFast(x, y, 0));
            unlock(0);
            asm volatile("" : : "r"(sum));
            return 1 / bench::secondsSince(start);
        },
        plainReadLoop);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
    if (argc > 2) frames = std::max(1, std::atoi(argv[2]));
    MainRuntime* rt = runtimeGetRuntime();
    while (const char* sig = rt->nextSym())
        symbols[sig] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));
    QuietDebugger debugger;
    rt->execute(benchProgram, "", &debugger);
    std::printf("%s\n", std::getenv("DISPLAY") ? "on the display" : "headless");
    bench::print("Cls + Flip 640x480x32 vs plain SDL2:", flipSpread, 0.9);
    bench::print("WritePixelFast vs a call per pixel:", pixelSpread, 0.5);
    bench::print("ReadPixelFast vs a call per pixel:", readSpread, 0.5);
    return flipSpread.median > 0 && pixelSpread.median > 0 && readSpread.median > 0 ? 0 : 1;
}
