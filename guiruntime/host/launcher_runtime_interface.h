#pragma once
// The interfaces through which Launcher's process entry or a development host
// drives the runtime: the common debugger interface as it is.
#include "guiruntime/errors/debugger.h"
#include "shared/host/runtime_interface.h"

using LauncherRuntime = RuntimeInterface<LauncherDebugger>;

extern "C" LauncherRuntime* runtimeGetRuntime();
