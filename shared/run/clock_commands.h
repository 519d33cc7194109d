#pragma once
// MilliSecs and Delay, registered in the order each runtime lists. They have
// a binding of their own, apart from the system commands, because Launcher
// registers them with its string commands, in a folder below its system
// binding. What each runtime makes its own comes through its binding B:
//   milliSecs(), delay(millisecs)   those commands as the runtime runs them
#include <initializer_list>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

enum class ClockCommand { milliSecs, delay };

template <class B>
struct ClockCommands {
    static void link(SymbolAdder add, std::initializer_list<ClockCommand> order) {
        for (ClockCommand command : order) {
            switch (command) {
            case ClockCommand::milliSecs: registerCommand<B::milliSecs>(add, "%MilliSecs"); break;
            case ClockCommand::delay: registerCommand<B::delay>(add, "Delay%millisecs"); break;
            }
        }
    }
};
