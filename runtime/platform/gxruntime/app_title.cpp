// AppTitle's window text and close prompt, and what closing the runtime
// window does.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "hostlayer/base/message_box.h"

void gxRuntime::setTitle(const std::string& title, const std::string& closePrompt) {
    title_ = title;
    closePrompt_ = closePrompt;
    if (window_) window_->setTitle(title);
}

// The window is never destroyed by a close: with a prompt the user may keep
// the program running; otherwise the close becomes an end request.
void gxRuntime::handleClose() {
    if (!closePrompt_.empty()) {
        host::MessageBoxRequest prompt;
        prompt.caption = title_;
        prompt.text = closePrompt_;
        prompt.buttons = host::MessageButtons::OkCancel;
        prompt.warningIcon = true;
        if (host::showMessageBox(prompt) != host::MessageAnswer::Ok) return;
    }
    asyncEnd();
}
