// Measures, in one run, the runtime's 2D presentation and pixel paths
// against plain code doing the same work:
//  - Cls plus Flip of a 640 x 480 x 32 window, against a plain SDL2 program
//    that fills its window surface and presents it;
//  - WritePixelFast over a whole locked 640 x 480 buffer, against a plain
//    loop storing the same pixels into memory.
// It prints frames (or passes) per second of each and their ratios. The
// commands run through their registered entry points, as a program calls them.
//
//   graphics_bench [frames, default 300]
//
// With DISPLAY set both draw on that display; otherwise on SDL's dummy
// driver, whose present does nothing, so that the plain figure is a bare fill.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/host/runtime_interface.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int frames = 300;
double runtimeFlipFps = 0, runtimePixelRate = 0;

// The baseline of Cls plus Flip: fill the window surface, present it.
double plainSdlFps() {
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    double fps = 0;
    if (window) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, i & 255, 0, 0));
            SDL_UpdateWindowSurface(window);
            SDL_PumpEvents();
        }
        fps = frames / secondsSince(start);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fps;
}

// The baseline of WritePixelFast: stores into plain memory, row by row.
double plainLoopRate(int passes) {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    volatile uint32_t* out = pixels.data();
    const auto start = Clock::now();
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out[y * kWidth + x] = 0xFF000000u | static_cast<uint32_t>(x ^ y ^ p);
    }
    return passes / secondsSince(start);
}

std::map<std::string, void*> symbols;

template <typename Fn>
Fn command(const char* signature) {
    return reinterpret_cast<Fn>(symbols.at(signature));
}

// The program the runtime runs.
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
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        clsColor(i & 255, 0, 0);
        cls();
        flip(0);
    }
    runtimeFlipFps = frames / secondsSince(start);

    auto lock = command<IntArg>("LockBuffer%buffer=0");
    auto unlock = command<IntArg>("UnlockBuffer%buffer=0");
    auto writePixelFast = command<WritePixelFast>("WritePixelFast%x%y%argb%buffer=0");
    const int passes = frames / 10 + 1;
    start = Clock::now();
    for (int p = 0; p < passes; ++p) {
        lock(0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) writePixelFast(x, y, static_cast<int>(0xFF000000u | (x ^ y ^ p)), 0);
        unlock(0);
    }
    runtimePixelRate = passes / secondsSince(start);
}

struct QuietDebugger : KRDebugger {
    void debugRun() override {}
    void debugStop() override {}
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char*) override {}
    void debugMsg(const char* msg, bool serious) override {
        if (serious) std::fprintf(stderr, "runtime error: %s\n", msg);
    }
    void debugSys(void*) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) frames = std::max(10, std::atoi(argv[1]));
    Runtime* rt = runtimeGetRuntime();
    while (const char* sig = rt->nextSym())
        symbols[sig] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));

    const double sdlFps = plainSdlFps();
    if (sdlFps <= 0) std::fprintf(stderr, "plain SDL2: %s\n", SDL_GetError());
    QuietDebugger debugger;
    rt->execute(benchProgram, "", &debugger);
    const double loopRate = plainLoopRate(frames / 10 + 1);

    std::printf("Cls + Flip 640x480x32: runtime %.1f fps, plain SDL2 %.1f fps, ratio %.2f (aim >= 0.9)\n",
                runtimeFlipFps, sdlFps, sdlFps > 0 ? runtimeFlipFps / sdlFps : 0.0);
    std::printf("WritePixelFast full screen: runtime %.2f screens/s, plain loop %.2f screens/s, ratio %.2f "
                "(aim >= 0.5)\n",
                runtimePixelRate, loopRate, loopRate > 0 ? runtimePixelRate / loopRate : 0.0);
    return runtimeFlipFps > 0 && sdlFps > 0 ? 0 : 1;
}
