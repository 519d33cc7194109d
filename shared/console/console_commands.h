#pragma once
// The console commands of both runtimes: Write puts text where the runtime's
// console is, Print puts it and ends the line, Input writes its prompt and
// answers the line typed. What the console is comes through the binding B:
//   Text                     the string type in and out
//   put(text, endLine)       writes text, then ends the line when asked
//   input(prompt)            writes the prompt and reads one line
//   kWrite, kPrint           those commands' signatures
// Each runtime registers them in the order it lists.
#include <initializer_list>
#include <string>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

enum class ConsoleCommand { write, print, input };

template <class B>
struct ConsoleCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static void write(Str* text) { B::put(Text::take(text), false); }
    static void print(Str* text) { B::put(Text::take(text), true); }
    static Str* input(Str* prompt) { return Text::make(B::input(Text::take(prompt))); }

    static void link(SymbolAdder add, std::initializer_list<ConsoleCommand> order) {
        for (ConsoleCommand command : order) {
            switch (command) {
            case ConsoleCommand::write: registerCommand<write>(add, B::kWrite); break;
            case ConsoleCommand::print: registerCommand<print>(add, B::kPrint); break;
            case ConsoleCommand::input: registerCommand<input>(add, "$Input$prompt=\"\""); break;
            }
        }
    }
};
