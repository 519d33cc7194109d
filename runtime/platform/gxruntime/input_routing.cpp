// The platform runtime's side of input: the input object it opens, the
// input path, and the runtime window's key, mouse and focus events that feed
// the input object.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <cstdlib>

#include "hostlayer/base/display_environment.h"
#include "hostlayer/input/synthetic_input.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/input/gxinput.h"

gxInput* gxRuntime::openInput(int) {
    if (input_) return nullptr;
    input_ = new gxInput(this);
    if (directInputActive()) useDirectInput_ = input_->acquire() ? 1 : 0;
    input_->reset();
    return input_;
}

void gxRuntime::closeInput(gxInput* input) {
    if (!input || input != input_) return;
    if (directInputActive()) input_->unacquire();
    input_->reset();
    delete input_;
    input_ = nullptr;
}

std::string gxRuntime::whyNoWindowInput() {
    if (host::synthetic::postsExpected() || shownWindowHandle()) return {};
    if (!host::displayNamed()) return host::missingDisplay();
    // A display is named, yet the window is not on it: the video driver
    // chosen keeps windows in memory.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver ? std::string("SDL_VIDEODRIVER is ") + driver : std::string("No display shows the window");
}

bool gxRuntime::directInputActive() const {
    return useDirectInput_ != 0 && windowInputView().fullScreen;
}

void gxRuntime::enableDirectInput(bool enable) {
    useDirectInput_ = enable ? 1 : 0;
    if (!input_) return;
    if (enable && windowInputView().fullScreen) useDirectInput_ = input_->acquire() ? 1 : 0;
    input_->reset();
}

void gxRuntime::suspendInput() {
    if (!input_) return;
    if (directInputActive()) input_->unacquire();
    input_->reset();
}

void gxRuntime::resumeInput() {
    if (!input_) return;
    if (directInputActive()) useDirectInput_ = input_->acquire() ? 1 : 0;
    input_->reset();
}

// Keys held while the window loses or gains the focus would otherwise stay
// down: their releases go to another window.
void gxRuntime::handleActivation() {
    // In full screen a lost focus suspends the program instead; that belongs
    // to the full-screen mode.
    if (windowInputView().fullScreen) return;
    if (input_) input_->reset();
}

WindowInputView gxRuntime::windowInputView() const {
    WindowInputView view;
    if (!graphics_ || !presentation_) return view;
    view.hasGraphics = true;
    view.graphicsWidth = graphics_->getWidth();
    view.graphicsHeight = graphics_->getHeight();
    presentation_->clientSize(&view.clientWidth, &view.clientHeight);
    view.scaled = graphicsMode_ == 1 || graphicsMode_ == 3;
    view.fullScreen = graphicsMode_ == 3;
    return view;
}

void gxRuntime::handleInput(const host::InputEvent& event) {
    if (!input_ || suspended_) return;
    const WindowInputView view = windowInputView();
    if (useDirectInput_ && view.fullScreen) {
        // A failed acquire switches to the window's events from the next one on.
        useDirectInput_ = input_->acquire() ? 1 : 0;
        if (!useDirectInput_) return;
    }
    feedWindowInput(*input_, event, view, useDirectInput_ != 0);
}
