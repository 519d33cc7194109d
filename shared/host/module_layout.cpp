/*
 * Walks a module's bytes from front to back, the code first and then three tables, and gives the
 * first fault it meets as a phrase. The name query runs that same check before its own walk, so
 * its reads need no checks. Both walks rely on one table order: symbols, then the two fix-up
 * tables.
 */
#include "shared/host/module_layout.h"

#include "shared/host/module_reader.h"

namespace {

// One table of names and offsets; `fieldSize` is what each entry's offset
// must leave of the code after it (4 for a fix-up's field, 1 for a symbol).
std::string tableFault(ModuleReader& in, int32_t codeSize, int32_t fieldSize, const char* what) {
    int32_t count;
    if (!in.readInt(count)) return std::string("no ") + what + " table";
    std::string name;
    int32_t offset;
    for (int32_t i = 0; i < count; ++i) {
        if (!in.readName(name) || !in.readInt(offset)) return std::string("a damaged ") + what + " table";
        // The limit is inclusive: in 10 bytes of code a 4-byte field may start at 6 but not 7, and
        // code shorter than 4 bytes admits no fix-up.
        if (offset < 0 || offset > codeSize - fieldSize) return std::string("a ") + what + " outside its code";
    }
    return {};
}

}  // namespace

std::string moduleLayoutFault(const std::vector<uint8_t>& bytes) {
    ModuleReader in(bytes);
    int32_t size;
    if (!in.readInt(size)) return "too short to hold a code size";
    if (size <= 0) return "no code";
    if (!in.skip(static_cast<size_t>(size)))
        return "a code size of " + std::to_string(size) + " bytes, past its end";
    for (auto [fieldSize, what] : {std::pair{1, "symbol"}, {4, "fix-up"}, {4, "fix-up"}}) {
        std::string fault = tableFault(in, size, fieldSize, what);
        if (!fault.empty()) return fault;
    }
    if (in.remaining()) return std::to_string(in.remaining()) + " bytes after its tables";
    return {};
}

std::set<std::string> moduleRuntimeNames(const std::vector<uint8_t>& bytes) {
    if (!moduleLayoutFault(bytes).empty()) return {};
    ModuleReader in(bytes);
    int32_t size = 0, count = 0, offset = 0;
    in.readInt(size);
    in.skip(static_cast<size_t>(size));
    std::set<std::string> defined, named;
    std::string name;
    for (std::set<std::string>* names : {&defined, &named, &named}) {
        in.readInt(count);
        for (int32_t i = 0; i < count; ++i) {
            in.readName(name);
            in.readInt(offset);
            names->insert(name);
        }
    }
    // Names the module defines itself drop out: with A defined and A and B named, only B is left.
    std::erase_if(named, [&](const std::string& n) { return defined.count(n) != 0; });
    return named;
}
