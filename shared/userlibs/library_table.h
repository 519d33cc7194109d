#pragma once
// The table of user-library declarations that compiled code hands to
// "_krLoadLibs": per library its name, then per function the export name and
// the 4-byte address of the slot that receives the function's address, a 0
// byte after the last function; a 0 byte where a library name would begin
// ends the table.
#include <string>
#include <vector>

struct LibraryDeclaration {
    struct Function {
        std::string name;
        void** slot;
    };
    std::string name;
    std::vector<Function> functions;
};

std::vector<LibraryDeclaration> readLibraryTable(const char* table);
