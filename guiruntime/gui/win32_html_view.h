#pragma once
// The HTML view: a web view whose page loads and navigation requests become
// gadget-action records.
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "hostlayer/gui/native_html_view.h"

class Win32HtmlView final : public Win32Control<KRHtmlView, host::gui::NativeHtmlView> {
public:
    enum Style { kNoContextMenu = 1, kProgramNavigates = 2 };

    Win32HtmlView(KRGroup* group, int32_t style);
    ~Win32HtmlView() override;

    // Text is kept, not shown.
    void setText(KRString* text) override { KRHtmlView::setText(text); }
    void go(KRString* url) override;
    void run(KRString* script) override;
    void back() override;
    void forward() override;
    int32_t status() override;
    KRString* currentUrl() override { return currentUrl_.share(); }
    KRString* eventUrl() override { return eventUrl_.share(); }

private:
    void startNavigation(const std::string& url);

    // False while a navigation that the program asked for is starting.
    bool foreignNavigation_ = true;
    KRRef<KRString> currentUrl_;
    KRRef<KRString> eventUrl_;
};
