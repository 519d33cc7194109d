#pragma once
// Message boxes. With a desktop a presenter installed by the video layer shows
// them; with none they are written to stderr as "caption: text" on one line and
// answered with their default button.
//
// Tests answer them through the environment: while KORVO_MESSAGE_BOX_ANSWERS
// holds a comma-separated list of "ok" and "cancel", no box is shown; each is
// written to stderr and answered by the next entry of the list, the last entry
// answering every box after it; a new value starts again at its first entry.
#include <functional>
#include <optional>
#include <string>

namespace host {

enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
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
