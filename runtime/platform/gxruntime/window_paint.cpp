// What the runtime window shows: flips and repaints of the front canvas, the
// 100 ms check for drawing on it, the window's exposure and focus changes,
// and a full screen's backup around a suspend.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <chrono>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

constexpr int kRepaintCheckMs = 100;

}  // namespace

void gxRuntime::flip(bool vwait) {
    if (!graphics_) return;
    if (vwait) this->vwait();
    graphics_->flipBuffers();
    if (unseen_) {
        showGraphics();  // shows the flipped picture
        return;
    }
    if (graphicsMode_ == 3) {
        paint();
        return;
    }
    const int version = graphics_->getFrontCanvas()->getModify();
    if (paintedVersion_.exchange(version) != version) paint();
}

void gxRuntime::paint() {
    if (!graphics_ || !presentation_) return;
    const host::GammaRamp* gamma = graphicsMode_ == 3 ? graphics_->appliedGamma() : nullptr;
    presentation_->present(*graphics_->getFrontCanvas()->getSurface(), gamma);
}

void gxRuntime::handleWindowChange(const host::PumpEvent& event) {
    switch (event.change) {
    case host::WindowChange::Exposed:
    case host::WindowChange::Resized:
        paint();
        break;
    case host::WindowChange::FocusLost:
        handleActivation();
        if (graphicsMode_ == 3 && !suspended_) suspend();
        break;
    case host::WindowChange::FocusGained:
        handleActivation();
        if (graphicsMode_ == 3 && suspended_) resume();
        break;
    case host::WindowChange::None:
        break;
    }
}

void gxRuntime::handleRepaintRequest() {
    paint();
}

// Every 100 ms: when the front canvas changed since it was last shown, ask
// the program thread to paint it. Only the counter is read here; painting
// happens on the program thread.
void gxRuntime::startRepaintCheck() {
    gxCanvas* front = graphics_->getFrontCanvas();
    repaintStop_ = false;
    repaintThread_ = std::thread([this, front] {
        std::unique_lock<std::mutex> lock(repaintMutex_);
        while (!repaintWake_.wait_for(lock, std::chrono::milliseconds(kRepaintCheckMs), [this] { return repaintStop_; })) {
            const int version = front->getModify();
            if (paintedVersion_.exchange(version) != version)
                host::postProgramRequest(host::ProgramRequest::Repaint);
        }
    });
}

void gxRuntime::stopRepaintCheck() {
    if (!repaintThread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(repaintMutex_);
        repaintStop_ = true;
    }
    repaintWake_.notify_all();
    repaintThread_.join();
}

void gxRuntime::backupGraphics() {
    if (graphicsMode_ == 3 && graphics_) graphics_->backup();
}

void gxRuntime::restoreGraphics() {
    if (graphicsMode_ == 3 && graphics_) {
        graphics_->restore();
        paint();
    }
}
