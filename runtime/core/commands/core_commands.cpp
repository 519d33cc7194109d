// The program-control and system commands that the master registrar offers
// before any module's: thin layers over the platform runtime.
#include <algorithm>
#include <cstring>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/command_thunk.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

void end() {
    runtimeEndQuietly();
}

void runtimeError(krStr* message) {
    // The message must outlive the freed argument.
    static char buffer[256];
    std::string text = krStr::take(message);
    const size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    runtimePanic(buffer);
}

void debugLog(krStr* text) {
    activeGxRuntime->debugLog(krStr::take(text).c_str());
}

}  // namespace

void core_link(SymbolAdder add) {
    registerCommand<end>(add, "End");
    registerCommand<runtimeError>(add, "RuntimeError$message");
    registerCommand<debugLog>(add, "DebugLog$text");
}
