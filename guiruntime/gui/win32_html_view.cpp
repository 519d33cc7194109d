/*
 * Wraps a native web view and tells the program's own navigations from those that start in the
 * page. A navigation by the program clears foreignNavigation_; shouldCancel reads the flag and
 * sets it again, so the clearance covers one request. With kProgramNavigates, foreign requests are
 * cancelled and their address is kept for eventUrl() with action 1, while a finished load updates
 * currentUrl() with action 0.
 */
#include "guiruntime/gui/win32_html_view.h"

#include "guiruntime/event/krevent.h"

namespace kev = kr_event;

Win32HtmlView::Win32HtmlView(KRGroup* group, int32_t style)
    : Win32Control(group, style,
                   host::gui::NativeHtmlView::create(nativeClientOf(group), (style & kNoContextMenu) == 0)),
      currentUrl_(adopted(KRString::empty())),
      eventUrl_(adopted(KRString::empty())) {
    native_->shouldCancel = [this](const std::string&) {
        const bool cancel = (this->style & kProgramNavigates) && foreignNavigation_;
        foreignNavigation_ = true;
        return cancel;
    };
    native_->onCancelled = [this](const std::string& url) {
        eventUrl_ = adopted(KRString::make(url));
        emit(kev::kGadgetAction, 1, 0, 0, 0);
    };
    native_->onLoaded = [this](const std::string& url) {
        currentUrl_ = adopted(KRString::make(url));
        emit(kev::kGadgetAction, 0, 0, 0, 0);
    };
    // The first page is the view's own.
    startNavigation("about:blank");
}

Win32HtmlView::~Win32HtmlView() {
    // The view stops loading as it goes: nothing of this object may answer.
    native_->shouldCancel = nullptr;
    native_->onCancelled = nullptr;
    native_->onLoaded = nullptr;
}

void Win32HtmlView::startNavigation(const std::string& url) {
    // Cleared before the call, since the view may ask shouldCancel while go() is still running.
    foreignNavigation_ = false;
    native_->go(url);
}

void Win32HtmlView::go(KRString* url) {
    startNavigation(url->str());
}

void Win32HtmlView::run(KRString* script) {
    native_->runScript(script->str());
}

// Going back and forward is the program's navigation too.
void Win32HtmlView::back() {
    foreignNavigation_ = !native_->back();
}

void Win32HtmlView::forward() {
    foreignNavigation_ = !native_->forward();
}

int32_t Win32HtmlView::status() {
    return native_->loading() ? 1 : 0;
}
