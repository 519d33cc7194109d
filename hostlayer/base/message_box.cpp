#include "hostlayer/base/message_box.h"

#include <unistd.h>

#include <string>

namespace host {
namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter p;
    return p;
}

void writeToStderr(const MessageBoxRequest& r) {
    std::string line = r.caption.empty() ? r.text : r.caption + ": " + r.text;
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    // One write so that lines of several processes never interleave.
    ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    (void)n;
}

}  // namespace

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter p) {
    MessageBoxPresenter old = std::move(presenter());
    presenter() = std::move(p);
    return old;
}

MessageAnswer showMessageBox(const MessageBoxRequest& request) {
    if (presenter()) {
        if (auto answer = presenter()(request)) return *answer;
    }
    writeToStderr(request);
    return request.defaultAnswer;
}

}  // namespace host
