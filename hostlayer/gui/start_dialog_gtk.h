#pragma once
// The "Start Multiplayer Game" dialog as a GTK3 window over the toolkit-free
// controller of hostlayer/net.
#include <functional>
#include <optional>

#include "hostlayer/net/start_dialog.h"

namespace host::gui {

// Runs the dialog until it ends; its result (0, 1 or 2), or nullopt at once
// when there is no display to show it on. `betweenEvents` runs between the
// dialog's events (at least every 20 ms), so the caller's own windows stay
// serviced while the dialog is up.
std::optional<int> runStartDialog(net::StartDialogBackend& backend, const std::function<void()>& betweenEvents = {});

}  // namespace host::gui
