/*
 * Answers a message box from the first of three sources that has an answer: the scripted list in
 * the environment, the installed presenter, then the request's own default. The scripted and
 * default paths also write the box to stderr and to the optional log, while a box the presenter
 * answers leaves no text. The presenter is shared by the whole process.
 */
#include "hostlayer/base/message_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hostlayer/base/scripted_answers.h"

namespace host {
namespace {

// A function-local static is constructed on first use, so a presenter can be installed even from
// another file's static initialiser.
MessageBoxPresenter& presenter() {
    static MessageBoxPresenter p;
    return p;
}

// The text as one line: its line breaks become blanks.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text + '\n';
}

void writeToStderr(const MessageBoxRequest& r) {
    std::string line = oneLine(r.caption.empty() ? r.text : r.caption + ": " + r.text);
    if (!r.detail.empty()) line += oneLine(r.detail);
    // One write so that lines of several processes never interleave.
    ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    const char* log = std::getenv("KORVO_MESSAGE_BOX_LOG");
    if (log && *log) {
        const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            n = ::write(fd, line.data(), line.size());
            ::close(fd);
        }
    }
    (void)n;
}

// The answer that KORVO_MESSAGE_BOX_ANSWERS gives the next box, if it is set.
std::optional<MessageAnswer> scriptedAnswer(const MessageBoxRequest& request) {
    const std::optional<std::string> answer = nextScriptedAnswer("KORVO_MESSAGE_BOX_ANSWERS");
    if (!answer) return std::nullopt;
    if (*answer == "default") return request.defaultAnswer;
    if (*answer == "cancel") return MessageAnswer::Cancel;
    if (*answer == "yes") return MessageAnswer::Yes;
    if (*answer == "no") return MessageAnswer::No;
    // Both "ok" and an entry that matches none of the words above end here.
    return MessageAnswer::Ok;
}

}  // namespace

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter p) {
    MessageBoxPresenter old = std::move(presenter());
    presenter() = std::move(p);
    return old;
}

MessageAnswer showMessageBox(const MessageBoxRequest& request) {
    if (auto answer = scriptedAnswer(request)) {
        writeToStderr(request);
        return *answer;
    }
    if (presenter()) {
        // A nullopt from the presenter falls through to the stderr form, so the request still gets
        // an answer.
        if (auto answer = presenter()(request)) return *answer;
    }
    writeToStderr(request);
    return request.defaultAnswer;
}

}  // namespace host
