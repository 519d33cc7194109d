#include "runtime/core/host/builtin_debugger.h"

#include "hostlayer/base/message_box.h"

namespace {

class BuiltinDebugger final : public KRDebugger {
public:
    void debugRun() override {}
    void debugStop() override {}
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char*) override {}
    void debugMsg(const char* msg, bool serious) override {
        if (!serious) return;
        host::MessageBoxRequest request;
        request.caption = "Error!";
        request.text = msg ? msg : "";
        host::showMessageBox(request);
    }
    void debugSys(void*) override {}
};

}  // namespace

KRDebugger* builtinDebugger() {
    static BuiltinDebugger debugger;
    return &debugger;
}
