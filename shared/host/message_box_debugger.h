#pragma once
// The ground of each runtime's built-in debugger: it ignores everything but
// messages, and shows those it shows in a message box. `Base` is the
// runtime's debugger interface.
#include <string>

#include "hostlayer/base/message_box.h"

template <class Base>
class MessageBoxDebugger : public Base {
public:
    void debugRun() override {}
    void debugStop() override {}
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char*) override {}

protected:
    static void show(const std::string& caption, const char* msg) {
        host::MessageBoxRequest request;
        request.caption = caption;
        request.text = msg ? msg : "";
        host::showMessageBox(request);
    }
};
