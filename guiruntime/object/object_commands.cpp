// DebugObjects, ActiveObjects and QueryObject.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "guiruntime/errors/debugger.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/object/krobject.h"
#include "shared/run/command_thunk.h"

namespace {

constexpr int kLineWidth = 52;

// Dereferencing inside typeid gives the object's dynamic class, not KRObject. The demangled text
// is allocated with malloc, so it goes back through std::free, which accepts null; when demangling
// fails the raw name is used.
std::string className(KRObject* object) {
    const char* mangled = typeid(*object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Writes `text` into `line` from `column`, inside the line's bounds.
void put(std::string& line, size_t column, const std::string& text) {
    for (size_t i = 0; i < text.size() && column + i < line.size(); ++i) line[column + i] = text[i];
}

// A report line: blanks with the texts at their columns, then "*" in the first
// and last column.
std::string boxed(std::initializer_list<std::pair<size_t, std::string>> texts) {
    // Texts are placed in order, so a later one overwrites an earlier one: a name of 45 characters
    // at column 2 reaches column 46, and a count at column 42 replaces its tail. The stars come
    // last, so no text can break the border.
    std::string line(kLineWidth, ' ');
    for (const auto& [column, text] : texts) put(line, column, text);
    line[0] = '*';
    line[kLineWidth - 1] = '*';
    return line;
}

void debugObjects() {
    std::map<std::string, int> counts;
    // The visitor is a plain function pointer, so the lambda can't capture; the map travels
    // through the context argument instead. A class seen for the first time starts at 0, and the
    // map's order sorts the report by name.
    forEachLiveObject([](KRObject* o, void* c) { ++(*static_cast<std::map<std::string, int>*>(c))[className(o)]; },
                      &counts);
    const std::string stars(kLineWidth, '*');
    const char* rule = "* ------------------------------------------------ *";
    debugLogf("%s", stars.c_str());
    debugLogf("* Object type                             Count    *");
    debugLogf("%s", rule);
    int total = 0;
    for (const auto& [name, count] : counts) {
        debugLogf("%s", boxed({{2, name}, {42, std::to_string(count)}}).c_str());
        total += count;
    }
    debugLogf("%s", rule);
    // This text brings its own star at column 0, unlike the class rows, which start at column 2.
    debugLogf("%s", boxed({{0, "* Total Objects                           " + std::to_string(total)}}).c_str());
    debugLogf("%s", stars.c_str());
}

int activeObjects() {
    return liveObjectCount();
}

int queryObject(int handle, int qid) {
    // castHandle doesn't return for a null, dead or foreign handle, so the query only reaches a
    // live object.
    return castHandle<KRObject>(handle, "Object")->query(qid);
}

}  // namespace

void registerObjectCommands(SymbolAdder add) {
    registerCommand<debugObjects>(add, "DebugObjects");
    registerCommand<activeObjects>(add, "%ActiveObjects");
    registerCommand<queryObject>(add, "%QueryObject%object%query_id");
}
