/*
 * Splits one GLib main loop iteration into a wait and a dispatch. Both steps acquire the default
 * context, run pollStep and release it, but only dispatchReadySources goes on to dispatch. A
 * thread that cannot acquire the context returns at once, so the shared poll array has one user at
 * a time.
 */
#include "hostlayer/gui/main_context.h"

#include <glib.h>

#include <vector>

#include "hostlayer/base/thread_messages.h"

namespace host::gui {

namespace {

std::vector<GPollFD>& pollFds() {
    static std::vector<GPollFD> fds(16);
    return fds;
}

// Prepare, query and poll with at most `timeoutMs`, then check; the context
// stays acquired for the caller. True when a source is ready to dispatch.
bool pollStep(GMainContext* context, int timeoutMs, bool wakeForThreadMessages) {
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint sourceTimeout = -1;
    std::vector<GPollFD>& fds = pollFds();
    gint count;
    // The query returns how many entries it needs: with 16 slots and 20 descriptors the array
    // grows to 20 and the query runs again.
    while ((count = g_main_context_query(context, priority, &sourceTimeout, fds.data(), static_cast<gint>(fds.size()))) >
           static_cast<gint>(fds.size()))
        fds.resize(static_cast<size_t>(count));
    int timeout = timeoutMs;
    // The earlier deadline wins: -1 with a source due in 50 ms waits 50, and 100 with 20 waits 20.
    if (sourceTimeout >= 0 && (timeout < 0 || sourceTimeout < timeout)) timeout = sourceTimeout;
    // An earlier poll may have used up the wake-up of a message that is still queued, so the queue
    // itself is asked. A caller that leaves messages queued passes false, or its loop would spin.
    if (timeout != 0 && wakeForThreadMessages && host::threadMessagePending()) timeout = 0;
    if (count > 0 || timeout != 0) g_main_context_get_poll_func(context)(fds.data(), static_cast<guint>(count), timeout);
    return g_main_context_check(context, priority, fds.data(), count);
}

}  // namespace

void attachThreadMessages() {
    host::setThreadMessageWaker([] { g_main_context_wakeup(nullptr); });
}

void waitMainContext(int timeoutMs, bool wakeForThreadMessages) {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;
    pollStep(context, timeoutMs, wakeForThreadMessages);
    g_main_context_release(context);
}

bool dispatchReadySources() {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return false;
    const bool ready = pollStep(context, 0, true);
    if (ready) g_main_context_dispatch(context);
    g_main_context_release(context);
    return ready;
}

}  // namespace host::gui
