/*
 * Copies a module's code into executable memory and patches it for the address it got. The input
 * is read strictly in order: code size, code, symbols, relative fix-ups, absolute fix-ups. The
 * module's symbols are all entered before the first fix-up is resolved, so their order does not
 * matter.
 */
#include "shared/host/linker.h"

#include <cstring>

#include "hostlayer/base/executable_memory.h"
#include "shared/host/module_reader.h"

namespace {

LinkResult failure(LinkResult::Status status, std::string name = {}) {
    LinkResult r;
    r.status = status;
    r.missingSymbol = std::move(name);
    return r;
}

}  // namespace

LinkResult linkModule(const std::vector<uint8_t>& module, const SymbolMap& runtimeSymbols) {
    using Status = LinkResult::Status;
    ModuleReader in(module);
    int32_t size;
    // Without code there is no entry to call.
    if (!in.readInt(size) || size <= 0 || static_cast<size_t>(size) > in.remaining())
        return failure(Status::UnableToRun);

    uint8_t* code = static_cast<uint8_t*>(host::allocateExecutableMemory(size));
    if (!code) return failure(Status::UnableToRun);
    in.readBytes(code, size);
    // Symbol values and patched fields are 32 bits wide, so the code has to lie below 4 GB for
    // `base` to be its true address.
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code));

    SymbolMap moduleSymbols;
    int32_t count;
    std::string name;
    int32_t offset;
    if (!in.readInt(count)) return failure(Status::UnableToRun);
    for (int32_t i = 0; i < count; ++i) {
        if (!in.readName(name) || !in.readInt(offset)) return failure(Status::UnableToRun);
        if (offset < 0 || offset >= size) return failure(Status::IllegalSymbol);
        // A name that comes twice keeps its last offset.
        moduleSymbols[name] = static_cast<int32_t>(base + offset);
    }

    auto resolve = [&](const std::string& n, int32_t& value) {
        // The module's own table is searched first, so its symbols hide runtime symbols of the
        // same name.
        for (const SymbolMap* table : {static_cast<const SymbolMap*>(&moduleSymbols), &runtimeSymbols}) {
            auto it = table->find(n);
            if (it != table->end()) {
                value = it->second;
                return true;
            }
        }
        return false;
    };

    // Relative fix-ups, then absolute ones.
    for (int pass = 0; pass < 2; ++pass) {
        const bool relative = pass == 0;
        if (!in.readInt(count)) return failure(Status::UnableToRun);
        for (int32_t i = 0; i < count; ++i) {
            if (!in.readName(name) || !in.readInt(offset)) return failure(Status::UnableToRun);
            // The whole four-byte field must lie inside the code: with size 16 the last offset
            // allowed is 12.
            if (offset < 0 || offset > size - 4) return failure(Status::UnableToRun);
            int32_t target;
            if (!resolve(name, target)) return failure(Status::MissingSymbol, name);
            uint8_t* field = code + offset;
            uint32_t v;
            std::memcpy(&v, field, 4);
            // The value already in the field is an addend and is kept.
            v += static_cast<uint32_t>(target);
            // Relative fields count from their own address: with base 0x1000, offset 0x10, target
            // 0x1050 and a stored -4 the result is 0x3C, the distance from the field's end to the
            // target.
            if (relative) v -= base + static_cast<uint32_t>(offset);
            std::memcpy(field, &v, 4);
        }
    }

    LinkResult r;
    r.status = Status::Linked;
    r.code = code;
    r.codeSize = static_cast<uint32_t>(size);
    return r;
}
