#pragma once
// The debugger of a Launcher run: the one the run was given, else the
// built-in one, which shows every message in a message box captioned with the
// application title and ignores everything else.
#include "shared/host/runtime_interface.h"

// Launcher's debugger interface is the common one as it is.
using LauncherDebugger = KRDebuggerBase;

LauncherDebugger* currentDebugger();
// Null restores the built-in debugger.
void setCurrentDebugger(LauncherDebugger* debugger);

// Formats the text (at most 255 characters) and hands it to the debugger's log.
void debugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stops the debugger and shows the message as serious.
void reportSerious(const char* message);
