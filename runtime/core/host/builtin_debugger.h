#pragma once
#include "runtime/core/host/main_runtime_interface.h"

// The debugger used when a run is given none: it shows serious messages in a
// message box titled "Error!" and ignores everything else.
MainDebugger* builtinDebugger();
