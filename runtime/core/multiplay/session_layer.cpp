/*
 * Keeps at most one open session, filled by the start dialog, by hosting or by joining, and
 * emptied by closing. Replacing or closing it destroys the old session, so a pointer from
 * dpSession must not be kept across those calls.
 */
#include "runtime/core/multiplay/session_layer.h"

#include <memory>

#include "hostlayer/gui/start_dialog_gtk.h"
#include "hostlayer/net/session_dialog_backend.h"
#include "hostlayer/net/session_finder.h"
#include "hostlayer/net/sockets.h"
#include "runtime/core/run/errors.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace net = host::net;

namespace {

std::unique_ptr<net::Session> session;

}  // namespace

net::Session* dpSession() {
    return session.get();
}

void dpInit() {
    session.reset();
}

void dpShutdown() {
    dpClose();
}

void dpClose() {
    session.reset();
}

int dpStartDialog() {
    if (activeGxRuntime) activeGxRuntime->idle();
    net::SessionDialogBackend backend(net::sessionSettingsFromEnvironment());
    // The runtime window keeps being serviced while the dialog is up.
    auto pumpRuntimeWindow = [] {
        if (activeGxRuntime) activeGxRuntime->idle();
    };
    // A dialog that ends without a value counts as 0, the same as cancelled.
    int result = host::gui::runStartDialog(backend, pumpRuntimeWindow).value_or(0);
    // The session must be taken while the backend exists, as the backend is destroyed on return.
    // If none is held after this, a result of 1 or 2 becomes 0.
    if (result == 1 || result == 2) session = backend.takeSession();
    if (!session) result = 0;
    if (activeGxRuntime) {
        activeGxRuntime->asyncRun();
        activeGxRuntime->idle();
    }
    return result;
}

int dpHostGame(const std::string& name) {
    net::ignoreBrokenPipe();
    // A failed attempt leaves no session open, not even an earlier one, because the null result
    // replaces it.
    session = net::Session::host(name, net::sessionSettingsFromEnvironment());
    return session ? 2 : 0;
}

int dpJoinGame(const std::string& name, const std::string& address) {
    net::ignoreBrokenPipe();
    const net::SessionSettings settings = net::sessionSettingsFromEnvironment();
    std::vector<uint32_t> search;
    // An empty address searches the configured places, a dotted one just that host, and other text
    // is looked up as a host name.
    if (address.empty()) {
        search = settings.dialogSearch;
    } else if (auto ip = net::parseDotted(address)) {
        search.push_back(*ip);
    } else {
        search = net::lookupHost(address);
    }
    if (search.empty()) return 0;
    // A search takes about a second: hosts answer within moments.
    const std::optional<net::FoundSession> found = net::findSessionNamed(settings, search, name, 1000);
    // Returning here leaves any session already open in place; only the join below replaces it.
    if (!found) return 0;
    session = net::Session::join(*found, settings);
    return session ? 1 : 0;
}
