#pragma once
// Launcher's side of the system commands both runtimes share: text as
// program strings the command only reads, and errors raised as Launcher
// raises them.
#include "guiruntime/errors/errors.h"
#include "guiruntime/string/launcher_text.h"
#include "hostlayer/base/system_properties.h"
#include "shared/run/system_commands.h"

struct LauncherSystem {
    using Text = LauncherText;
    static void fail(const char* message) { raiseError("%s", message); }
    static std::string property(const std::string& lowerName) { return host::systemProperty(lowerName); }
};

using LauncherSystemCommands = SystemCommands<LauncherSystem>;
