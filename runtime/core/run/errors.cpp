/*
 * Ends a running program by throwing krEx, which carries the error message, or null for a quiet
 * end.
 */
#include "runtime/core/run/errors.h"

#include "runtime/platform/gxruntime/gxruntime.h"

bool debugMode = false;
gxRuntime* activeGxRuntime = nullptr;

void runtimePanic(const char* message) {
    if (message && activeGxRuntime) activeGxRuntime->debugError(message);
    throw krEx{message};
}

void runtimeEndQuietly() {
    throw krEx{nullptr};
}
