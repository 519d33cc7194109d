#pragma once
// Writes the C declarations of a runtime's commands, read from its command
// table, for test programs and examples written in C.
#include <string>
#include <vector>

#include "shared/host/command_table.h"

struct HeaderStyle {
    const char* guard;        // the include guard
    const char* stringType;   // the C type of a string argument or result
    const char* description;  // the runtime, for the opening comment
};

// The header declaring every command in `signatures` (in that order) under its
// link name: "%ReadPixel%x%y%buffer=0" gives
// "int KR_CALL _freadpixel(int x, int y, int buffer);". Internal entry points
// ("_" names) are left out: their C types are not in the table. Throws
// std::runtime_error on a signature it cannot read or on two commands with one
// link name and different declarations.
std::string commandHeader(const std::vector<std::string>& signatures, const HeaderStyle& style);

// Every link key of `signatures`, internal entry points included, sorted, one
// C string literal and a comma a line: the runtime's symbols as mkmodule
// includes them.
std::string linkKeyList(const std::vector<std::string>& signatures);

// The tool's main: records what `registrar` registers and writes the header
// to the file named by the first argument and, when a second is given, the
// link key list to that file, leaving each file untouched when it holds that
// text already (so that what includes it is not rebuilt).
int writeCommandHeader(int argc, char** argv, Registrar registrar, const HeaderStyle& style);
