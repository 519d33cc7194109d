// The HTML view over WebKitGTK's 4.0 interface.
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_html_view.h"
#include "hostlayer/gui/native_parent_gtk.h"
#include "hostlayer/gui/script_dialog_gtk.h"

namespace host::gui {
namespace {

// How long a requested load may go without beginning before its web process
// counts as one that never came up; a slow, busy machine begins well within
// the minute. Tests shorten it through KORVO_HTML_LOAD_START_MS.
unsigned loadStartMs() {
    static const unsigned ms = [] {
        const char* given = std::getenv("KORVO_HTML_LOAD_START_MS");
        const long n = given ? std::strtol(given, nullptr, 10) : 0;
        return n >= 100 && n <= 600000 ? static_cast<unsigned>(n) : 60000u;
    }();
    return ms;
}

}  // namespace

struct HtmlViewSignals {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 NativeHtmlView* view) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string url = fromUtf8(uri);
        view->decided_ = true;
        // A load started again in a new web process was decided when the program asked for it.
        if (view->restarted_) {
            view->restarted_ = false;
            return FALSE;
        }
        auto shouldCancel = view->shouldCancel;
        if (!shouldCancel || !shouldCancel(url)) return FALSE;
        webkit_policy_decision_ignore(decision);
        if (auto onCancelled = view->onCancelled) onCancelled(url);
        return TRUE;
    }
    static void loadChanged(WebKitWebView* web, WebKitLoadEvent event, NativeHtmlView* view) {
        view->stopWatchingStart();
        view->loadBegun_ = true;
        if (event != WEBKIT_LOAD_FINISHED) return;
        view->endRequest(uriOf(web));
    }
    // A navigation within the page on show (to a fragment of it, or back and
    // forward across one) begins no load: the view stops loading without a
    // load event. Whether the web process ended meanwhile shows only after
    // its signals, so the view looks once they are through.
    static void loadingChanged(WebKitWebView* web, GParamSpec*, NativeHtmlView* view) {
        if (webkit_web_view_is_loading(web) || !view->requested_ || view->loadBegun_ || view->endCheck_) return;
        view->endCheck_ = g_idle_add(endedWithoutLoad, view);
    }
    static gboolean endedWithoutLoad(gpointer data) {
        auto* view = static_cast<NativeHtmlView*>(data);
        view->endCheck_ = 0;
        DefaultFpuControl fpu;
        WebKitWebView* web = WEBKIT_WEB_VIEW(view->widget_);
        if (webkit_web_view_is_loading(web) || !view->requested_ || view->loadBegun_) return G_SOURCE_REMOVE;
        // Within the page: the view's address moved to another fragment, or Go
        // asked for the one on show. Anything else (a navigation refused on
        // the way) only ends the request.
        const std::string now = uriOf(web);
        const bool withinPage = !view->shownUrl_.empty() && !now.empty() &&
                                withoutFragment(now) == withoutFragment(view->shownUrl_) &&
                                (now != view->shownUrl_ || now == view->requestedUrl_);
        if (withinPage) {
            // Going back or forward within the page is not asked about:
            // it is decided now, as the program's own navigation.
            if (!view->decided_ && view->shouldCancel) view->shouldCancel(fromUtf8(now.c_str()));
            view->endRequest(now);
        } else {
            view->stopWatchingStart();
            view->requested_ = false;
            view->requestedUrl_.clear();
        }
        return G_SOURCE_REMOVE;
    }
    static std::string uriOf(WebKitWebView* web) {
        const char* uri = webkit_web_view_get_uri(web);
        return uri ? uri : "";
    }
    static std::string withoutFragment(const std::string& url) {
        return url.substr(0, url.find('#'));
    }
    static gboolean scriptDialog(WebKitWebView* web, WebKitScriptDialog* dialog, NativeHtmlView*) {
        answerScriptDialog(web, dialog);
        return TRUE;
    }
    // A page stuck in a script (or one that HtmlViewRun started) keeps its
    // web process from answering, and with it every later navigation: it is
    // ended, and the view starts a new one.
    // A process started for a load again is left to finish that load: on a
    // slow machine a new process can be slow to answer at first.
    static void responsivenessChanged(WebKitWebView* web, GParamSpec*, NativeHtmlView* view) {
        if (view->restarting_) return;
        if (!webkit_web_view_get_is_web_process_responsive(web)) webkit_web_view_terminate_web_process(web);
    }
    // The load that the ended process was holding up starts again in the new one.
    static void processTerminated(WebKitWebView* web, WebKitWebProcessTerminationReason, NativeHtmlView* view) {
        if (view->requested_ && !view->requestedUrl_.empty()) {
            view->restarted_ = true;
            view->restarting_ = true;
            view->loadBegun_ = false;
            webkit_web_view_load_uri(web, view->requestedUrl_.c_str());
            view->watchStart();
        } else {
            view->requested_ = false;
        }
    }
    // A load that never began: its web process is ended, and the load starts
    // again in a new one as after any other ending.
    static gboolean loadNeverStarted(gpointer data) {
        auto* view = static_cast<NativeHtmlView*>(data);
        view->startWatch_ = 0;
        view->restarting_ = false;
        DefaultFpuControl fpu;
        webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view->widget_));
        return G_SOURCE_REMOVE;
    }
    static gboolean noContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  NativeHtmlView*) {
        return TRUE;
    }
};

std::unique_ptr<NativeHtmlView> NativeHtmlView::create(NativeParent* parent, bool contextMenu) {
    GtkWidget* web = nullptr;
    if (parent && parent->placer) {
        DefaultFpuControl fpu;
        // Pages appear sooner without the shared-buffer renderer, which has
        // no GPU to share with here.
        setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
        web = webkit_web_view_new();
    }
    auto made = std::unique_ptr<NativeHtmlView>(new NativeHtmlView(web, parent));
    if (web) {
        g_signal_connect(web, "decide-policy", G_CALLBACK(HtmlViewSignals::decidePolicy), made.get());
        g_signal_connect(web, "load-changed", G_CALLBACK(HtmlViewSignals::loadChanged), made.get());
        g_signal_connect(web, "notify::is-loading", G_CALLBACK(HtmlViewSignals::loadingChanged), made.get());
        g_signal_connect(web, "script-dialog", G_CALLBACK(HtmlViewSignals::scriptDialog), made.get());
        g_signal_connect(web, "notify::is-web-process-responsive",
                         G_CALLBACK(HtmlViewSignals::responsivenessChanged), made.get());
        g_signal_connect(web, "web-process-terminated", G_CALLBACK(HtmlViewSignals::processTerminated),
                         made.get());
        if (!contextMenu)
            g_signal_connect(web, "context-menu", G_CALLBACK(HtmlViewSignals::noContextMenu), made.get());
    }
    return made;
}

NativeHtmlView::~NativeHtmlView() {
    stopWatchingStart();
    if (endCheck_) g_source_remove(endCheck_);
    if (!widget_) return;
    DefaultFpuControl fpu;
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(widget_));
}

void NativeHtmlView::go(const std::string& url) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    requested_ = true;
    loadBegun_ = false;
    decided_ = false;
    requestedUrl_ = toUtf8(url);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget_), requestedUrl_.c_str());
    watchStart();
}

void NativeHtmlView::endRequest(const std::string& url) {
    stopWatchingStart();
    requested_ = false;
    restarting_ = false;
    requestedUrl_.clear();
    shownUrl_ = url;
    if (auto loaded = onLoaded) loaded(fromUtf8(url.c_str()));
}

void NativeHtmlView::watchStart() {
    stopWatchingStart();
    startWatch_ = g_timeout_add(loadStartMs(), HtmlViewSignals::loadNeverStarted, this);
}

void NativeHtmlView::stopWatchingStart() {
    if (startWatch_) g_source_remove(startWatch_);
    startWatch_ = 0;
}

void NativeHtmlView::runScript(const std::string& script) {
    if (!widget_) return;
    DefaultFpuControl fpu;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget_), toUtf8(script).c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

bool NativeHtmlView::back() {
    if (!widget_) return false;
    DefaultFpuControl fpu;
    WebKitWebView* web = WEBKIT_WEB_VIEW(widget_);
    if (!webkit_web_view_can_go_back(web)) return false;
    requested_ = true;
    loadBegun_ = false;
    decided_ = false;
    requestedUrl_.clear();
    webkit_web_view_go_back(web);
    watchStart();
    return true;
}

bool NativeHtmlView::forward() {
    if (!widget_) return false;
    DefaultFpuControl fpu;
    WebKitWebView* web = WEBKIT_WEB_VIEW(widget_);
    if (!webkit_web_view_can_go_forward(web)) return false;
    requested_ = true;
    loadBegun_ = false;
    decided_ = false;
    requestedUrl_.clear();
    webkit_web_view_go_forward(web);
    watchStart();
    return true;
}

bool NativeHtmlView::loading() const {
    if (!widget_) return false;
    return requested_ || webkit_web_view_is_loading(WEBKIT_WEB_VIEW(widget_));
}

}  // namespace host::gui
