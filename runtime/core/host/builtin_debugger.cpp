/*
 * Hands out one static debugger, built on the first call, which shows messages marked serious and
 * drops the rest, system messages included.
 */
#include "runtime/core/host/builtin_debugger.h"

#include "shared/host/message_box_debugger.h"

namespace {

class MainBuiltinDebugger final : public MessageBoxDebugger<MainDebugger> {
public:
    void debugMsg(const char* msg, bool serious) override {
        if (serious) show("Error!", msg);
    }
    void debugSys(void*) override {}
};

}  // namespace

MainDebugger* builtinDebugger() {
    static MainBuiltinDebugger debugger;
    return &debugger;
}
