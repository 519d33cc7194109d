#pragma once
// A web view (WebKitGTK, bound on first use like GTK). Without a display it
// shows nothing and loads nothing. Script dialogs show as dialogs that the
// message pump runs (hostlayer/gui/script_dialog_gtk.h). A web process that
// stops answering, stuck in a script, is ended so that the view loads again,
// and so is one that has not begun a requested load a minute after the request
// (a process that never came up). A navigation within the page on show begins
// no load and ends as a navigation of its own.
#include <functional>
#include <memory>
#include <string>

#include "hostlayer/gui/native_gadgets.h"

namespace host::gui {

class NativeHtmlView final : public NativeGadget {
public:
    static std::unique_ptr<NativeHtmlView> create(NativeParent* parent, bool contextMenu);
    ~NativeHtmlView() override;
    void setText(const std::string&) override {}

    void go(const std::string& url);  // Windows-1252
    void runScript(const std::string& script);
    // False when there is no page to go to.
    bool back();
    bool forward();
    // From the request on, before the web process reports it.
    bool loading() const;

    // A navigation about to start: true cancels it; then `onCancelled`.
    std::function<bool(const std::string& url)> shouldCancel;
    std::function<void(const std::string& url)> onCancelled;
    // A page finished loading.
    std::function<void(const std::string& url)> onLoaded;

private:
    using NativeGadget::NativeGadget;
    bool requested_ = false;    // a load asked for and not finished
    std::string requestedUrl_;  // that load's URL (UTF-8) when Go asked for it
    bool restarted_ = false;    // that load started again after its web process ended
    bool restarting_ = false;   // that load not finished yet in its new process
    unsigned startWatch_ = 0;   // the timer that ends a web process that never begins the load
    bool loadBegun_ = false;    // the requested navigation began a load
    bool decided_ = false;      // the requested navigation was asked about
    unsigned endCheck_ = 0;     // the look at a navigation that stopped without a load
    std::string shownUrl_;      // the address (UTF-8) the last finished navigation showed
    void endRequest(const std::string& url);
    void watchStart();
    void stopWatchingStart();
    friend struct HtmlViewSignals;
};

}  // namespace host::gui
