#pragma once
// Message boxes. With a desktop a presenter installed by the video layer shows
// them; with none they are written to stderr as "caption: text" on one line
// (and the detail, when there is one, on a line of its own after it) and
// answered with their default button.
//
// Tests answer them through the environment: while KORVO_MESSAGE_BOX_ANSWERS
// holds a comma-separated list of "ok", "cancel", "yes", "no" and "default"
// (the box's default button), no box is shown; each is written to stderr and
// answered by the next entry of the list, the last entry answering every box
// after it; a new value starts again at its first entry. While
// KORVO_MESSAGE_BOX_LOG names a file, every box that is not shown on the
// desktop is also appended to it as it stands on stderr.
#include <functional>
#include <optional>
#include <string>

namespace host {

enum class MessageButtons { Ok, OkCancel, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    std::string detail;  // what the user can do about it: a dialog's secondary text
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
    bool warningIcon = false;
};

// A presenter answers the request, or gives nullopt when it cannot show it.
using MessageBoxPresenter = std::function<std::optional<MessageAnswer>(const MessageBoxRequest&)>;

// Installs the presenter used while a desktop is there; an empty one restores
// the stderr form. Returns the previous presenter.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

MessageAnswer showMessageBox(const MessageBoxRequest& request);

}  // namespace host
