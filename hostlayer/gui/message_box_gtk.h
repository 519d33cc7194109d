#pragma once
// Message boxes as GTK dialogs, kept above every other window.
#include <optional>

#include "hostlayer/base/message_box.h"

namespace host::gui {

// Shows the box and waits for the answer; nullopt when there is no display.
std::optional<MessageAnswer> showGtkMessageBox(const MessageBoxRequest& request);

}  // namespace host::gui
