#pragma once
// The platform runtime: one per process. It owns the runtime window and runs
// the message pump that every waiting command goes through, suspends and
// resumes the program, passes the debugger hooks on, and keeps the timers.
// It serves each platform part through the interface that part states
// (SystemHost, GraphicsHost, GraphicsDisplay, InputHost, AudioHost); the
// runtime object hands it to the parts while a program runs.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/base/dynamic_library.h"
#include "hostlayer/base/frame_clock.h"
#include "hostlayer/video/event_pump.h"
#include "hostlayer/video/runtime_window.h"
#include "hostlayer/video/video_session.h"
#include "hostlayer/video/window_presentation.h"
#include "runtime/platform/audio/audio_host.h"
#include "runtime/platform/graphics/graphics_display.h"
#include "runtime/platform/graphics/graphics_host.h"
#include "runtime/platform/gxruntime/gxgfxdriver.h"
#include "runtime/platform/gxruntime/system_host.h"
#include "runtime/platform/input/input_host.h"
#include "runtime/platform/input/window_input.h"
#include "shared/handles/handle_registry.h"
#include "shared/userlibs/dll_calls.h"

class MainDebugger;
class gxTimer;
class gxAudio;
class gxInput;
class gxGraphics;

class gxRuntime final : public SystemHost,
                        public GraphicsHost,
                        public GraphicsDisplay,
                        public InputHost,
                        public AudioHost {
public:
    // Null when a runtime exists already or no window can be made.
    static gxRuntime* openRuntime(void* hinstance, const std::string& cmdLine, MainDebugger* debugger);
    static void closeRuntime(gxRuntime* rt);
    ~gxRuntime();

    // Pumps the queued messages; false once the program must end. Blocks
    // while the program is suspended.
    bool idle() override;
    // Pumps messages for `ms` milliseconds; false once the program must end.
    bool delay(int ms) override;

    // Safe from any thread: they only post requests.
    void asyncStop();
    void asyncRun() override;
    void asyncEnd();

    // The Stop command: suspends the program and tells the debugger.
    void stop() override;

    void debugStmt(int pos, const char* file) override;
    void debugEnter(void* frame, void* env, const char* func) override;
    void debugLeave() override;
    void debugLog(const char* text) override;
    void debugError(const char* message) override;
    void debugInfo(const char* message) override;

    // AppTitle: the window text and the close prompt (empty: close without
    // asking).
    void setTitle(const std::string& title, const std::string& closePrompt) override;
    std::string commandLine() const override { return cmdLine_; }
    int getMilliSecs() const override;
    // ExecFile: starts a program, or opens a file with the desktop's opener.
    bool execute(const std::string& command) override;
    // SystemProperty; an empty string for unknown names and failures.
    std::string systemProperty(const std::string& name) override;

    // Calls function(in, inSize, out, outSize) of a library, loading and
    // caching both on first use; 0 when either is missing. Works for stdcall
    // and cdecl functions alike.
    int callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                void* out, int outSize) override;

    gxTimer* createTimer(int hertz) override;
    // Frees a live timer; anything else is ignored.
    void freeTimer(gxTimer* timer) override;
    // The live timer at this handle, or null.
    gxTimer* findTimer(int handle) const override;
    // Audio (audio_device.cpp): null when the audio object exists already or
    // no output can be opened.
    gxAudio* openAudio(int flags) override;
    void closeAudio(gxAudio* audio) override;
    // The open audio object; null when none.
    gxAudio* audio() const override { return audio_; }

    // Input (input_routing.cpp). Null when the input object exists already.
    gxInput* openInput(int flags) override;
    void closeInput(gxInput* input) override;
    // The open input object, which the window's key and mouse events feed;
    // null when none.
    gxInput* input() const override { return input_; }
    std::string whyNoWindowInput() override;
    // MoveMouse: moves the system pointer to a position of the graphics mode
    // (pointer.cpp).
    void moveMouse(int x, int y) override;
    // ShowPointer and HidePointer: the pointer over the client area.
    void setPointerVisible(bool visible) override;
    bool pointerVisible() const { return pointerVisible_; }
    // EnableDirectInput: read keyboard and mouse directly in full screen.
    // No such path exists here, so input keeps coming from the window.
    void enableDirectInput(bool enable) override;
    int directInputEnabled() const override { return useDirectInput_; }
    // Graphics modes (graphics_modes.cpp). Flags: 1 window, 2 scaled
    // window, 4 3D. Null when a device is open or the mode cannot be set.
    gxGraphics* openGraphics(int width, int height, int depth, int driver, int flags) override;
    // The window mode that a program starts in, opened unseen: its buffers
    // live in memory, and the display connection, the window and its
    // presentation start only when the program first shows something
    // (showGraphics). Null when a device is open or the size is unusable.
    gxGraphics* openUnseenWindow(int width, int height) override;
    // Shows the unseen window: on a flip, on drawing on its front buffer
    // (seen at the next pump), on reading keys or the mouse, on waiting in
    // Delay or WaitTimer and on asking for the window. Does nothing for any
    // other mode.
    void showGraphics() override;
    // Does nothing unless given the open device.
    void closeGraphics(gxGraphics* graphics) override;
    // Presents the back canvas; gxGraphics::flip calls it (window_paint.cpp).
    void flip(bool vwait) override;
    // Waits for the display's next vertical blank: the next frame of
    // frameClock() (frame_timing.cpp).
    void vwait() override;
    // A clock at the display's refresh rate (60 Hz without a display).
    const host::FrameClock& frameClock() const;
    // The line of a picture `height` lines high that the display would be
    // drawing now, by the same clock.
    int scanLine(int height) const override;
    // Shows the front canvas in the window again.
    void paint() override;
    // 0 none, 1 scaled window, 2 fixed window, 3 full screen.
    int graphicsMode() const { return graphicsMode_; }

    // How the client area shows the graphics mode, for the input path's
    // mouse scaling and the pointer: in a scaled mode (scaled window, full
    // screen) x * graphicsWidth / clientWidth. Empty while no mode is open.
    WindowInputView windowInputView() const;

    // Display drivers and modes (display_drivers.cpp). Indices count from
    // 0 and are not checked: the commands check them.
    int numGraphicsDrivers() override;
    void graphicsDriverInfo(int driver, std::string* name, int* is3D) const override;
    int numGraphicsModes(int driver) const override;
    void graphicsModeInfo(int driver, int mode, int* width, int* height, int* depth, int* is3D) const override;
    void windowed3D(int* is3D) const override;
    // The depth of a full-screen mode of the current driver: the given one,
    // or chosen when 0; false when the depth cannot be shown.
    bool setDisplayMode(int width, int height, int depth, bool is3D, int* chosenDepth) const;

    bool isSuspended() const { return suspended_; }
    bool isRunning() const { return running_; }
    // The runtime window, made (with the display connection) on first use.
    host::RuntimeWindow& window();
    // The window's handle in the display system once it is shown; 0 when no
    // display shows it (system_property.cpp).
    uint64_t shownWindowHandle();

private:
    gxRuntime(void* hinstance, const std::string& cmdLine, MainDebugger* debugger,
              std::unique_ptr<host::VideoSession> video);

    // Starts the video driver and makes the window and the driver list, on
    // the first graphics use; false when no window can be made.
    bool startWindow() const;
    const std::vector<gxGfxDriver>& drivers() const;

    void dispatch(const host::PumpEvent& event);
    void handleRequest(host::ProgramRequest request);
    void handleClose();
    void suspend();
    void resume();
    void debugReport(const char* message, bool serious);

    // Input path of the window (input_routing.cpp).
    void handleInput(const host::InputEvent& event);
    void handleActivation();
    // Full screen with the direct device path chosen.
    bool directInputActive() const;
    // The input object's part of suspending and resuming the program.
    void suspendInput();
    void resumeInput();
    // Graphics (window_paint.cpp, graphics_modes.cpp).
    void handleWindowChange(const host::PumpEvent& event);
    void handleRepaintRequest();
    // Shows the unseen window once its front buffer was drawn on.
    void showDrawnGraphics();
    void startRepaintCheck();
    void stopRepaintCheck();
    void backupGraphics();
    void restoreGraphics();
    // Drivers (display_drivers.cpp).
    void enumerateDrivers() const;

    std::unique_ptr<host::VideoSession> video_;
    // Made by startWindow(), which const queries of the graphics modes call.
    mutable std::unique_ptr<host::RuntimeWindow> window_;
    void* hinstance_;
    std::string cmdLine_;
    std::string title_;
    std::string closePrompt_;
    MainDebugger* debugger_;
    bool suspended_ = false;
    bool running_ = true;
    HandleRegistry<gxTimer> timers_;
    gxAudio* audio_ = nullptr;
    gxInput* input_ = nullptr;
    bool pointerVisible_ = true;
    int useDirectInput_ = 0;

    DllCallCache dllCalls_;

    // Graphics mode state.
    mutable std::vector<gxGfxDriver> drivers_;
    const gxGfxDriver* curDriver_ = nullptr;
    gxGraphics* graphics_ = nullptr;
    int graphicsMode_ = 0;
    // The open mode is the unseen window, not shown yet.
    bool unseen_ = false;
    std::unique_ptr<host::WindowPresentation> presentation_;
    // The 100 ms repaint check of windowed modes runs on a thread of its own.
    std::thread repaintThread_;
    std::mutex repaintMutex_;
    std::condition_variable repaintWake_;
    bool repaintStop_ = false;
    // Modify counter of the front canvas when it was last shown or queued.
    std::atomic<int> paintedVersion_{0};
};
