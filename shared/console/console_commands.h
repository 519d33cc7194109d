#pragma once
// The console commands of both runtimes: Write puts text where the runtime's
// console is, Print puts it and ends the line, Input writes its prompt and
// answers the line typed. What the console is comes through the binding B:
//   Text                     the string type in and out
//   put(text, endLine)       writes text, then ends the line when asked
//   input(prompt)            writes the prompt and reads one line
// Each runtime registers these in its own order and signatures.
#include <string>

template <class B>
struct ConsoleCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static void write(Str* text) { B::put(Text::take(text), false); }
    static void print(Str* text) { B::put(Text::take(text), true); }
    static Str* input(Str* prompt) { return Text::make(B::input(Text::take(prompt))); }
};
