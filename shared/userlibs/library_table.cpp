/*
 * Unpacks the declaration table with one moving pointer, each name's length locating what follows
 * it; a null table gives an empty list.
 */
#include "shared/userlibs/library_table.h"

#include <cstring>

std::vector<LibraryDeclaration> readLibraryTable(const char* table) {
    std::vector<LibraryDeclaration> libraries;
    if (!table) return libraries;
    const char* p = table;
    while (*p) {
        LibraryDeclaration library;
        library.name = p;
        p += library.name.size() + 1;
        while (*p) {
            LibraryDeclaration::Function function;
            function.name = p;
            p += function.name.size() + 1;
            std::memcpy(&function.slot, p, sizeof function.slot);  // not aligned
            p += sizeof function.slot;
            library.functions.push_back(std::move(function));
        }
        // Steps over the 0 byte that ended the function list, onto the next library name or the
        // table's end.
        ++p;
        libraries.push_back(std::move(library));
    }
    return libraries;
}
