#include "runtime/core/host/builtin_debugger.h"

#include "shared/host/message_box_debugger.h"

namespace {

class BuiltinDebugger final : public MessageBoxDebugger<KRDebugger> {
public:
    void debugMsg(const char* msg, bool serious) override {
        if (serious) show("Error!", msg);
    }
    void debugSys(void*) override {}
};

}  // namespace

KRDebugger* builtinDebugger() {
    static BuiltinDebugger debugger;
    return &debugger;
}
