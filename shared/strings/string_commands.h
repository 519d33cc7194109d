#pragma once
// The string commands of both runtimes, over a binding B that gives:
//   Text                 the runtime's way of passing text (MainText, LauncherText),
//                        with view(s) to read an argument without taking it and
//                        keep(s) to give an argument back as the result;
//   count(n)             a count or size argument, checked by the runtime's rule;
//   position(n)          a 1-based start position, checked likewise;
//   chr(c)               the one-byte string of c AND 255;
//   kDeleteIsBlank       whether Trim takes byte 127 for a blank;
//   kEmptyFoundAtEnd     whether Instr finds an empty text just past the end.
// Arguments are handed back (in Main, freed) also when a check raises an error.
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/strings/string_ops.h"

template <class B>
struct StringCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    // A string argument for the length of a command: read in place, handed
    // back to the runtime (freed in Main) however the command leaves.
    class Arg {
    public:
        explicit Arg(Str* s) : s_(s) {}
        ~Arg() { Text::drop(s_); }
        Arg(const Arg&) = delete;
        Arg& operator=(const Arg&) = delete;
        std::string_view text() const { return Text::view(s_); }

    private:
        Str* s_;
    };

    static Str* repeat(Str* s, int count) {
        const Arg text(s);
        return Text::make(string_ops::repeat(text.text(), count));
    }
    // Left, Right, LSet and RSet: a text and a count checked by the runtime's rule.
    template <std::string (*Op)(std::string_view, int)>
    static Str* counted(Str* s, int count) {
        const Arg text(s);
        return Text::make(Op(text.text(), B::count(count)));
    }

    // Without a change the argument itself is the result.
    static Str* replace(Str* s, Str* from, Str* to) {
        const Arg f(from);
        const Arg t(to);
        if (f.text().empty() || Text::view(s).find(f.text()) == std::string_view::npos) return Text::keep(s);
        const Arg text(s);
        return Text::make(string_ops::replaceAll(text.text(), f.text(), t.text()));
    }

    static int instr(Str* s, Str* find, int from) {
        const Arg text(s);
        const Arg wanted(find);
        return string_ops::instr(text.text(), wanted.text(), B::position(from), B::kEmptyFoundAtEnd);
    }

    static Str* mid(Str* s, int start, int count) {
        const Arg text(s);
        return Text::make(string_ops::mid(text.text(), B::position(start), count));
    }

    static Str* upper(Str* s) {
        const Arg text(s);
        return Text::make(string_ops::upper(std::string(text.text())));
    }
    static Str* lower(Str* s) {
        const Arg text(s);
        return Text::make(string_ops::lower(std::string(text.text())));
    }
    static Str* trim(Str* s) {
        const Arg text(s);
        return Text::make(string_ops::trim(text.text(), B::kDeleteIsBlank));
    }
    static Str* chr(int ascii) { return B::chr(ascii); }

    static int asc(Str* s) {
        const Arg text(s);
        return text.text().empty() ? -1 : static_cast<unsigned char>(text.text()[0]);
    }

    static int len(Str* s) {
        const Arg text(s);
        return static_cast<int>(text.text().size());
    }
    static Str* hex(int value) { return Text::make(string_ops::hex(static_cast<uint32_t>(value))); }
    static Str* bin(int value) { return Text::make(string_ops::bin(static_cast<uint32_t>(value))); }
    static Str* currentDate() { return Text::make(string_ops::localTime("%d %b %Y")); }
    static Str* currentTime() { return Text::make(string_ops::localTime("%H:%M:%S")); }

    // "$String$string%repeat" to "$Bin%value".
    static void link(SymbolAdder add) {
        registerCommand<repeat>(add, "$String$string%repeat");
        registerCommand<counted<string_ops::left>>(add, "$Left$string%count");
        registerCommand<counted<string_ops::right>>(add, "$Right$string%count");
        registerCommand<replace>(add, "$Replace$string$from$to");
        registerCommand<instr>(add, "%Instr$string$find%from=1");
        registerCommand<mid>(add, "$Mid$string%start%count=-1");
        registerCommand<upper>(add, "$Upper$string");
        registerCommand<lower>(add, "$Lower$string");
        registerCommand<trim>(add, "$Trim$string");
        registerCommand<counted<string_ops::lset>>(add, "$LSet$string%size");
        registerCommand<counted<string_ops::rset>>(add, "$RSet$string%size");
        registerCommand<chr>(add, "$Chr%ascii");
        registerCommand<asc>(add, "%Asc$string");
        registerCommand<len>(add, "%Len$string");
        registerCommand<hex>(add, "$Hex%value");
        registerCommand<bin>(add, "$Bin%value");
    }

    static void linkDateAndTime(SymbolAdder add) {
        registerCommand<currentDate>(add, "$CurrentDate");
        registerCommand<currentTime>(add, "$CurrentTime");
    }
};
