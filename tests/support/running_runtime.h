#pragma once
// The platform runtime that serves the running program: the host that the
// runtime object runs it with. Null between runs.
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/run/host_services.h"

inline gxRuntime* runningRuntime() {
    return static_cast<gxRuntime*>(activeHost);
}
