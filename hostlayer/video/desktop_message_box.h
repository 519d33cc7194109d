#pragma once
// Message boxes as desktop dialogs.
#include <optional>

#include "hostlayer/base/message_box.h"

namespace host {

// Shows the box and waits for the answer; nullopt when no dialog can be shown.
std::optional<MessageAnswer> showDesktopMessageBox(const MessageBoxRequest& request);

}  // namespace host
