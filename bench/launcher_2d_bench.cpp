// Launcher's 2D commands against Main's on the same loops, per graphics
// configuration of Launcher (DirectDraw, Native, OpenGL), in alternating
// rounds in one process:
//  - ClsColor, Cls and Flip of a 640 x 480 x 32 windowed screen;
//  - DrawImage of a masked 32 x 32 image onto the back buffer;
//  - Line, Rect and Oval (outlined and solid) of some tens of pixels, a
//    tenth of them cut at the edges of the back buffer;
//  - a game frame: Cls, 100 masked 32 x 32 sprites and Flip, and the same
//    frame with 4 lines of Text in an 18-pixel font before the Flip.
// Every loop that ends without a Flip reads a pixel back before the clock
// stops, so that drawing still queued for later is counted.
// Both runtimes run in this process, each inside its own run step (Main's
// nested in Launcher's), and their commands are called through the
// addresses they register, as a program module calls them. Main comes from
// its shared library. Prints min, median and max of the ratio of our rate
// to Main's, and for the shapes also each side's rate, so that runs before and
// after a change of the rasterizer compare.
//
//   launcher_2d_bench [rounds, default 7] [seconds per round and side, default 0.3]
//                     [SetGfxDriver number, default all three]
//
// With DISPLAY set both show their windows on that display (run it under
// Xvfb); otherwise neither has a window.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/alternating_rounds.h"
#include "guiruntime/host/launcher_runtime_interface.h"

#ifndef KORVO_MAIN_LIBRARY
#error "KORVO_MAIN_LIBRARY names Main's shared library"
#endif

namespace {

constexpr int kWidth = 640, kHeight = 480, kSide = 32, kPlaces = 4096, kSprites = 100;
// The text of a game's frame: a score line, a status line and two of help.
const char* const kLines[4] = {"SCORE 0012450   HI 0098000   LIVES 3", "Level 7: the ice caverns",
                               "Arrows move, Space fires, P pauses", "Collect every gem to open the gate"};
using Clock = std::chrono::steady_clock;

int rounds = 7;
double seconds = 0.3;
int gfxDriver = 0;  // Launcher's SetGfxDriver number

// The commands of one runtime by signature. The signatures that differ
// between the runtimes only in their parameter names are looked up by the
// name before the first parameter.
class Commands {
public:
    explicit Commands(LauncherRuntime* rt) {
        while (const char* sig = rt->nextSym()) {
            std::string name = sig;
            if (!name.empty() && (name[0] == '%' || name[0] == '$')) name.erase(0, 1);
            name = name.substr(0, name.find_first_of("%$#"));
            byName_[name] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));
        }
    }
    template <typename Fn>
    Fn get(const char* name) const {
        const auto found = byName_.find(name);
        if (found == byName_.end()) {
            std::fprintf(stderr, "no command %s\n", name);
            std::exit(2);
        }
        return reinterpret_cast<Fn>(found->second);
    }

private:
    std::map<std::string, void*> byName_;
};

#define STDCALL __attribute__((stdcall))

// One runtime's side of both loops.
struct Side {
    void(STDCALL* graphics)(int, int, int, int);
    void(STDCALL* setBuffer)(int);
    int(STDCALL* backBuffer)();
    void(STDCALL* clsColor)(int, int, int);
    void(STDCALL* color)(int, int, int);
    void(STDCALL* cls)();
    void(STDCALL* flip)(int);
    void(STDCALL* rect)(int, int, int, int, int);
    void(STDCALL* line)(int, int, int, int);
    void(STDCALL* oval)(int, int, int, int, int);
    void(STDCALL* maskImage)(int, int, int, int);
    void(STDCALL* drawImage)(int, int, int, int);
    int(STDCALL* imageBuffer)(int, int);
    int(STDCALL* readPixel)(int, int, int);
    void(STDCALL* text)(int, int, void*, int, int);
    void*(STDCALL* makeString)(const char*);
    // Main's commands take the strings they are given; Launcher's borrow them.
    bool stringsTaken;
    void* lines[4] = {};
    int image = 0;
    int places[kPlaces][2];

    Side(const Commands& c, bool launcher) {
        graphics = c.get<decltype(graphics)>("Graphics");
        setBuffer = c.get<decltype(setBuffer)>("SetBuffer");
        backBuffer = c.get<decltype(backBuffer)>("BackBuffer");
        clsColor = c.get<decltype(clsColor)>("ClsColor");
        color = c.get<decltype(color)>("Color");
        cls = c.get<decltype(cls)>("Cls");
        flip = c.get<decltype(flip)>("Flip");
        rect = c.get<decltype(rect)>("Rect");
        line = c.get<decltype(line)>("Line");
        oval = c.get<decltype(oval)>("Oval");
        maskImage = c.get<decltype(maskImage)>("MaskImage");
        drawImage = c.get<decltype(drawImage)>("DrawImage");
        imageBuffer = c.get<decltype(imageBuffer)>("ImageBuffer");
        readPixel = c.get<decltype(readPixel)>("ReadPixel");
        text = c.get<decltype(text)>("Text");
        makeString = c.get<decltype(makeString)>(launcher ? "_krStrFromCStr" : "_krStrConst");
        stringsTaken = !launcher;
        if (launcher) {
            const auto createImage = c.get<int(STDCALL*)(int, int, int, int)>("CreateImage");
            c.get<void(STDCALL*)(int)>("SetGfxDriver")(gfxDriver);
            graphics(kWidth, kHeight, 32, 2);
            image = createImage(kSide, kSide, 1, 2);
        } else {
            const auto createImage = c.get<int(STDCALL*)(int, int, int)>("CreateImage");
            graphics(kWidth, kHeight, 32, 2);
            image = createImage(kSide, kSide, 1);
        }
        // A square with a magenta (masked) ring and hole.
        setBuffer(imageBuffer(image, 0));
        color(255, 0, 255);
        rect(0, 0, kSide, kSide, 1);
        color(48, 160, 240);
        rect(4, 4, 24, 24, 1);
        color(255, 0, 255);
        rect(12, 12, 8, 8, 1);
        maskImage(image, 255, 0, 255);
        setBuffer(backBuffer());
        const auto loadFont = c.get<int(STDCALL*)(void*, int, int, int, int)>("LoadFont");
        c.get<void(STDCALL*)(int)>("SetFont")(loadFont(makeString("Arial"), 18, 0, 0, 0));
        if (!stringsTaken)
            for (int i = 0; i < 4; ++i) lines[i] = makeString(kLines[i]);
        uint32_t seed = 12345;
        for (auto& p : places) {
            seed = seed * 1664525 + 1013904223;
            p[0] = static_cast<int>(seed >> 8) % (kWidth - kSide);
            p[1] = static_cast<int>(seed >> 20) % (kHeight - kSide);
        }
    }

    double framesPerSecond() {
        const auto start = Clock::now();
        long frames = 0;
        double elapsed = 0;
        do {
            clsColor(frames & 255, 0, 0);
            cls();
            flip(0);
            elapsed = bench::secondsSince(start);
        } while (++frames < 2 || elapsed < seconds);
        return frames / elapsed;
    }

    double imagesPerSecond() {
        const auto start = Clock::now();
        long count = 0;
        double elapsed = 0;
        do {
            for (int i = 0; i < 64; ++i, ++count) {
                const int* p = places[count % kPlaces];
                drawImage(image, p[0], p[1], 0);
            }
            elapsed = bench::secondsSince(start);
        } while (elapsed < seconds);
        return count / finished(start);
    }

    double shapesPerSecond() {
        const auto start = Clock::now();
        long count = 0;
        double elapsed = 0;
        do {
            for (int i = 0; i < 64; ++i, count += 4) {
                const int* p = places[count % kPlaces];
                // Every tenth shape reaches past the right and bottom edges.
                const int x = p[0] + (i % 10 == 0 ? kWidth / 2 : 0), y = p[1] + (i % 10 == 0 ? kHeight / 2 : 0);
                color(i * 4, 255 - i * 4, 128);
                line(x, y, x + 60, y + 25);
                rect(x, y, 40, 30, 0);
                oval(x, y, 40, 30, 0);
                oval(x + 5, y + 5, 30, 20, 1);
            }
            elapsed = bench::secondsSince(start);
        } while (elapsed < seconds);
        return count / finished(start);
    }

    // Frames of Cls, the sprites, with `withText` four lines of text, and Flip.
    double gameFramesPerSecond(bool withText) {
        const auto start = Clock::now();
        long frames = 0;
        double elapsed = 0;
        do {
            cls();
            for (int i = 0; i < kSprites; ++i) {
                const int* p = places[(frames * 7 + i) % kPlaces];
                drawImage(image, p[0], p[1], 0);
            }
            if (withText) {
                color(255, 255, 160);
                for (int i = 0; i < 4; ++i)
                    text(8, 8 + 22 * i, stringsTaken ? makeString(kLines[i]) : lines[i], 0, 0);
            }
            flip(0);
            elapsed = bench::secondsSince(start);
        } while (++frames < 2 || elapsed < seconds);
        return frames / elapsed;
    }

private:
    // The seconds since `start` once all drawing so far has been done.
    double finished(Clock::time_point start) {
        readPixel(0, 0, 0);
        return bench::secondsSince(start);
    }
};

LauncherRuntime* launcherRuntime = nullptr;
// Main's runtime object, driven through the operations both runtimes share.
LauncherRuntime* mainRuntime = nullptr;
bench::RatioSpread flipSpread, imageSpread, shapeSpread, spriteFrameSpread, textFrameSpread;
std::vector<double> ourShapeRates, anchorShapeRates;

// Inside Main's run step, itself inside Launcher's: both sides.
void bothPrograms() {
    Side ours(Commands(launcherRuntime), true);
    Side anchor(Commands(mainRuntime), false);
    flipSpread = bench::alternate(rounds, [&] { return ours.framesPerSecond(); },
                                  [&] { return anchor.framesPerSecond(); });
    imageSpread = bench::alternate(rounds, [&] { return ours.imagesPerSecond(); },
                                   [&] { return anchor.imagesPerSecond(); });
    ourShapeRates.clear(), anchorShapeRates.clear();
    const auto recorded = [](Side& side, std::vector<double>& rates) {
        return [s = &side, r = &rates] { return r->emplace_back(s->shapesPerSecond()); };
    };
    shapeSpread = bench::alternate(rounds, recorded(ours, ourShapeRates), recorded(anchor, anchorShapeRates));
    spriteFrameSpread = bench::alternate(rounds, [&] { return ours.gameFramesPerSecond(false); },
                                         [&] { return anchor.gameFramesPerSecond(false); });
    textFrameSpread = bench::alternate(rounds, [&] { return ours.gameFramesPerSecond(true); },
                                       [&] { return anchor.gameFramesPerSecond(true); });
}

// Min, median and max of one side's rates after its warm-up (the first).
std::string rateSpread(std::vector<double> rates) {
    if (rates.size() < 2) return "-";
    rates.erase(rates.begin());
    std::sort(rates.begin(), rates.end());
    char text[96];
    std::snprintf(text, sizeof text, "min %.0f median %.0f max %.0f", rates.front(), rates[rates.size() / 2],
                  rates.back());
    return text;
}

// Ratios far below 1 need more digits than the other benchmarks print.
void print(const std::string& what, const bench::RatioSpread& r, double aim) {
    std::printf("%-44s ratio min %.4f median %.4f max %.4f (aim >= %.2f)\n", what.c_str(), r.min, r.median, r.max,
                aim);
}

void launcherProgram() {
    mainRuntime->execute(bothPrograms, "", nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
    if (argc > 2) seconds = std::atof(argv[2]);
    void* mainLibrary = dlopen(KORVO_MAIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!mainLibrary) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const auto mainGetRuntime = reinterpret_cast<LauncherRuntime* (*)()>(dlsym(mainLibrary, "runtimeGetRuntime"));
    launcherRuntime = runtimeGetRuntime();
    mainRuntime = mainGetRuntime();
    std::printf("%s\n", std::getenv("DISPLAY") ? "on the display" : "headless");
    static const char* const names[] = {"", "Native", "OpenGL", "DirectDraw"};
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;
    for (int driver : {3, 1, 2}) {
        if (only && driver != only) continue;
        gfxDriver = driver;
        launcherRuntime->execute(launcherProgram, "", nullptr);
        const std::string what = std::string(names[driver]) + " ";
        print(what + "Cls + Flip 640x480x32 vs Main:", flipSpread, driver == 2 ? 0.25 : 0.5);
        print(what + "masked 32x32 DrawImage vs Main:", imageSpread, driver == 2 ? 0.25 : 0.5);
        print(what + "Line, Rect, Oval vs Main:", shapeSpread, driver == 2 ? 0.25 : 0.5);
        std::printf("  shapes/s %s: %s; Main: %s\n", names[driver], rateSpread(ourShapeRates).c_str(),
                    rateSpread(anchorShapeRates).c_str());
        print(what + "Cls, 100 sprites, Flip vs Main:", spriteFrameSpread, driver == 2 ? 0.25 : 0.5);
        print(what + "Cls, 100 sprites, 4 Text, Flip vs Main:", textFrameSpread, driver == 2 ? 0.25 : 0.5);
        std::fflush(stdout);
    }
    return flipSpread.median > 0 ? 0 : 1;
}
