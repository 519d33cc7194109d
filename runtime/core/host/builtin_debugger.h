#pragma once
#include "runtime/core/host/runtime_interface.h"

// The debugger used when a run is given none: it shows serious messages in a
// message box titled "Error!" and ignores everything else.
KRDebugger* builtinDebugger();
