/*
 * Raises runtime errors as krEx, telling the active host first when there is a message.
 */
#include "shared/run/errors.h"

#include "shared/run/host_services.h"

bool debugMode = false;
HostServices* activeHost = nullptr;

void runtimePanic(const char* message) {
    if (message && activeHost) activeHost->debugError(message);
    throw krEx{message};
}

void runtimeEndQuietly() {
    throw krEx{nullptr};
}
