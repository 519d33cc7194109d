// The graphics module run in-process with a debugger, so the debug checks run.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/core/host/main_runtime_interface.h"
#include "tests/support/test_debugger.h"

namespace {

// Walks the runtime's symbol list until nextSym returns null, pairing each signature with the
// address symValue gives for it. nextSym takes no position, so the runtime itself keeps the place
// in the walk.
std::map<std::string, void*> registeredSymbols() {
    std::map<std::string, void*> symbols;
    MainRuntime* rt = runtimeGetRuntime();
    while (const char* sig = rt->nextSym())
        symbols[sig] = reinterpret_cast<void*>(static_cast<intptr_t>(rt->symValue(sig)));
    return symbols;
}

// Looks a command up by its whole registered signature, return mark and defaults included; a
// string that differs anywhere throws. Fn must match the command's real parameters and calling
// convention, because the cast checks nothing.
template <typename Fn>
Fn command(const char* signature) {
    // A static in a template exists once per Fn, so the symbols are walked again for each function
    // type used. This relies on nextSym starting over after it has returned null.
    static const std::map<std::string, void*> symbols = registeredSymbols();
    auto it = symbols.find(signature);
    if (it == symbols.end()) throw std::runtime_error(signature);
    return reinterpret_cast<Fn>(it->second);
}

using IntResult = int(KR_STDCALL*)();
using IntArg = void(KR_STDCALL*)(int);
using NoArgs = void(KR_STDCALL*)();
using GraphicsCmd = void(KR_STDCALL*)(int, int, int, int);
using WritePixel = void(KR_STDCALL*)(int, int, int, int);
using ReadPixel = int(KR_STDCALL*)(int, int, int);

// Takes a plain function pointer, so a program given as a lambda can't capture anything. The
// debugger is returned after the program has ended, with the messages it recorded.
RecordingDebugger run(void (*program)()) {
    RecordingDebugger debugger;
    runtimeGetRuntime()->execute(program, "", &debugger);
    return debugger;
}

// Carries results out of the captureless programs; a test that uses it must clear it first.
std::vector<int> seen;

int width() {
    return command<IntResult>("%GraphicsWidth")();
}

// The program records one value per step and the whole sequence is compared afterwards, so adding
// or moving a push_back means changing `expected` at the same position.
TEST(GraphicsModule, DefaultWindowEndGraphicsAndModes) {
    seen.clear();
    RecordingDebugger d = run([] {
        auto writePixel = command<WritePixel>("WritePixel%x%y%argb%buffer=0");
        auto readPixel = command<ReadPixel>("%ReadPixel%x%y%buffer=0");
        auto endGraphics = command<NoArgs>("EndGraphics");
        auto graphics = command<GraphicsCmd>("Graphics%width%height%depth=0%mode=0");
        auto front = command<IntResult>("%FrontBuffer");
        auto back = command<IntResult>("%BackBuffer");
        auto current = command<IntResult>("%GraphicsBuffer");
        seen.push_back(width());
        seen.push_back(command<IntResult>("%GraphicsHeight")());
        seen.push_back(current() == front());
        writePixel(3, 3, 0xFFFFFFFF, 0);
        endGraphics();  // no mode was set: the window and its pixels stay
        seen.push_back(readPixel(3, 3, 0));
        seen.push_back(readPixel(3, 3, back()));  // a window: one surface

        graphics(64, 32, 16, 0);  // debug runs open mode 0 as a window
        seen.push_back(width());
        seen.push_back(command<IntResult>("%GraphicsDepth")());
        seen.push_back(current() == front());
        writePixel(3, 3, 0xFFFFFFFF, 0);
        // This time a mode was set, so EndGraphics brings back the 400-pixel default window, and
        // the white pixel written above reads as opaque black.
        endGraphics();
        seen.push_back(width());
        seen.push_back(readPixel(3, 3, 0));

        // 12345 names no buffer, so the debug check stops the program here; the -1 after it would
        // show up as an eleventh value.
        command<IntArg>("SetBuffer%buffer")(12345);
        seen.push_back(-1);  // not reached
    });
    // White, 0xFFFFFFFF, reads as -1 in a signed int, and the 1s are true buffer comparisons.
    const std::vector<int> expected = {400, 300, 1, -1, -1, 64, 16, 1, 400, static_cast<int>(0xFF000000)};
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages[0].text, "Buffer does not exist");
    EXPECT_TRUE(d.messages[0].serious);
}

TEST(GraphicsModule, ForeignBuffersAreRefusedByEveryBufferCommand) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"LockBuffer", [] { command<IntArg>("LockBuffer%buffer=0")(8); }},
        {"ReadPixel", [] { command<ReadPixel>("%ReadPixel%x%y%buffer=0")(0, 0, 8); }},
        {"WritePixel", [] { command<WritePixel>("WritePixel%x%y%argb%buffer=0")(0, 0, 0, 8); }},
        {"CopyRect", [] {
             using CopyRect = void(KR_STDCALL*)(int, int, int, int, int, int, int, int);
             // The 8 lands in src_buffer, while dest_buffer keeps its default of 0, so the refusal
             // comes from the source alone.
             command<CopyRect>(
                 "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0")(0, 0, 1, 1, 0,
                                                                                                     0, 8, 0);
         }},
    };
    for (auto [name, program] : cases) {
        // A new debugger for each case makes messages[0] that case's own first message.
        RecordingDebugger d = run(program);
        ASSERT_FALSE(d.messages.empty()) << name;
        EXPECT_EQ(d.messages[0].text, "Buffer does not exist") << name;
    }
}

// Driver and mode numbers count from 1; the mode list exists only after
// CountGfxModes and SetGfxDriver empties it.
TEST(GraphicsModule, DriverAndModeNumbersAreChecked) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"Illegal graphics mode index", [] { command<int(KR_STDCALL*)(int)>("%GfxModeWidth%mode")(1); }},
        {"Illegal graphics mode index", [] {
             // Fills the mode list first, so that mode 1 is refused because choosing driver 1
             // emptied it, not because it was never counted.
             command<IntResult>("%CountGfxModes")();
             command<IntArg>("SetGfxDriver%driver")(1);
             command<int(KR_STDCALL*)(int)>("%GfxModeDepth%mode")(1);
         }},
        {"Illegal graphics mode index", [] {
             // One past the end: with 5 modes, 1 to 5 are valid and 6 is refused.
             const int count = command<IntResult>("%CountGfxModes")();
             command<int(KR_STDCALL*)(int)>("%GfxMode3D%mode")(count + 1);
         }},
        {"Illegal graphics driver index", [] { command<void*(KR_STDCALL*)(int)>("$GfxDriverName%driver")(2); }},
        {"Illegal graphics driver index", [] { command<IntArg>("SetGfxDriver%driver")(0); }},
        {"Illegal graphics driver index", [] { command<int(KR_STDCALL*)(int)>("%GfxDriver3D%driver")(-1); }},
    };
    for (auto [message, program] : cases) {
        RecordingDebugger d = run(program);
        ASSERT_FALSE(d.messages.empty()) << message;
        EXPECT_EQ(d.messages[0].text, message);
    }
}

}  // namespace
