#pragma once
// Launcher's side of the host services: what the shared command families ask
// of the runtime that runs the program. Launcher has no window of its own to
// service between commands (its pump runs when a program waits for events),
// and its debugger gets the messages.
#include "shared/run/host_services.h"

HostServices* launcherHost();
