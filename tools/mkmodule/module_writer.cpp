/*
 * Places an object's allocated sections in one block, settles the references it can inside that
 * block, and writes the rest as tables of names and offsets. buildModule works in stages: it
 * orders the sections, gives them offsets, copies their bytes, lists the global symbols, then
 * applies the relocations to the copy. The later stages share the offsets in `placed`, so these
 * must be final before a symbol or field is computed.
 */
#include "tools/mkmodule/module_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr char kEntry[] = "__MAIN";

// In the symbol table `offset` is where the name is defined; in the two fix-up tables it is the
// 4-byte field to patch.
struct FixUp {
    std::string name;
    uint32_t offset;
};

constexpr uint32_t kPageSize = 4096;

// Rounds v up to a multiple of a, which must not be 0: alignUp(17, 16) is 32 / 16 * 16 = 32.
uint32_t alignUp(uint32_t v, uint32_t a) {
    return (v + a - 1) / a * a;
}

bool isPositionIndependent(uint32_t type) {
    return type == kR386_GOT32 || type == kR386_GOTOFF || type == kR386_GOTPC || type == kR386_GOT32X;
}

// NOBITS is tested before the write flag because zeroed data is usually writable too and would
// otherwise rank as data.
int sectionRank(const ElfSection& s) {
    if (s.flags & kShfExec) return 0;
    if (s.type == kShtNobits) return 3;
    if (s.flags & kShfWrite) return 2;
    return 1;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// A count, then each name with its terminating zero and its offset, unpadded: an entry named "ab"
// takes 3 + 4 = 7 bytes.
void putTable(std::vector<uint8_t>& out, const std::vector<FixUp>& entries) {
    putU32(out, static_cast<uint32_t>(entries.size()));
    for (const FixUp& e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        putU32(out, e.offset);
    }
}

}  // namespace

std::vector<uint8_t> buildModule(const ElfObject& obj, std::set<std::string>& runtimeNames) {
    // Place the allocated sections: code, read-only data, data, then zeroed data.
    std::vector<size_t> order;
    for (size_t i = 0; i < obj.sections.size(); ++i)
        if (obj.sections[i].flags & kShfAlloc) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sectionRank(obj.sections[a]) < sectionRank(obj.sections[b]);
    });

    // Find where the entry lands; a jump at offset 0 leads to it when it
    // does not start the block.
    const ElfSymbol* entry = nullptr;
    for (const ElfSymbol& s : obj.symbols)
        if (s.name == kEntry && s.section != 0 && s.bind != kStbLocal) entry = &s;
    if (!entry) throw ElfError("the object defines no global __MAIN entry");

    // Writable data starts on a page of its own (the runtime places the block
    // at a page boundary): a store into a page that also holds code makes an
    // emulator throw away that page's translated code, and slows real
    // processors too.
    std::map<size_t, uint32_t> placed;
    auto layout = [&](uint32_t start) {
        uint32_t at = start;
        bool dataPaged = false;
        for (size_t i : order) {
            // Only the first non-empty section of rank 2 or 3 moves to a new page, so after 100
            // bytes of code it lands at 4096.
            if (!dataPaged && sectionRank(obj.sections[i]) >= 2 && obj.sections[i].size > 0) {
                at = alignUp(at, kPageSize);
                dataPaged = true;
            }
            at = alignUp(at, obj.sections[i].align);
            placed[i] = at;
            at += obj.sections[i].size;
        }
        return at;
    };
    uint32_t size = layout(0);
    if (entry->section >= obj.sections.size() || !placed.count(entry->section))
        throw ElfError("__MAIN is not in an allocated section");
    const bool needsStub = placed[entry->section] + entry->value != 0;
    // The second layout overwrites all of `placed`, leaving 16 bytes in front for the 5-byte jump.
    if (needsStub) size = layout(16);

    // The zero fill stands in for NOBITS sections and alignment gaps, which have no bytes to copy.
    std::vector<uint8_t> code(size, 0);
    for (size_t i : order) {
        const ElfSection& s = obj.sections[i];
        if (!s.bytes.empty()) std::memcpy(code.data() + placed[i], s.bytes.data(), s.bytes.size());
    }

    auto symbolOffset = [&](const ElfSymbol& s) -> uint32_t {
        if (!placed.count(s.section)) throw ElfError("symbol " + s.name + " lies in a section that is not loaded");
        return placed[s.section] + s.value;
    };

    std::vector<FixUp> symbols, relative, absolute;
    if (needsStub) {
        code[0] = 0xE9;  // jmp rel32
        // The displacement counts from the end of the 5-byte jump: an entry at 48 gives 43. __MAIN
        // is then listed at 0, and the loop below skips it so that it is not defined twice.
        uint32_t rel = symbolOffset(*entry) - 5;
        std::memcpy(&code[1], &rel, 4);
        symbols.push_back({kEntry, 0});
    }
    for (const ElfSymbol& s : obj.symbols) {
        if (s.bind == kStbLocal || s.section == 0 || s.name.empty()) continue;
        if (s.section == kShnCommon) throw ElfError("common symbol " + s.name + " (compile with -fno-common)");
        if (s.section == kShnAbs) continue;
        if (needsStub && s.name == kEntry) continue;
        symbols.push_back({s.name, symbolOffset(s)});
    }

    for (size_t i : order) {
        for (const ElfRelocation& r : obj.relocations[i]) {
            const ElfSymbol& target = obj.symbols[r.symbol];
            const uint32_t field = placed[i] + r.offset;
            if (r.offset + 4 > obj.sections[i].size) throw ElfError("relocation outside its section");
            uint32_t addend;
            // i386 objects keep the addend in the field itself; for a named target it is left
            // there.
            std::memcpy(&addend, &code[field], 4);
            const bool pcRelative = r.type == kR386_PC32 || r.type == kR386_PLT32;
            if (isPositionIndependent(r.type))
                throw ElfError("position-independent code (relocation type " + std::to_string(r.type) +
                               " in section " + obj.sections[i].name + "): compile with -fno-pic -fno-pie");
            if (!pcRelative && r.type != kR386_32)
                throw ElfError("unsupported relocation type " + std::to_string(r.type) + " in section " +
                               obj.sections[i].name);
            if (target.section == kShnAbs || target.section == kShnCommon)
                throw ElfError("relocation against absolute or common symbol " + target.name);

            // Global and weak targets go by name even when this object defines them.
            const bool named = target.section == 0 || target.bind != kStbLocal;
            if (named) {
                // The linker binds it: a module symbol first, a runtime symbol second.
                (pcRelative ? relative : absolute).push_back({target.name, field});
                if (target.section == 0) runtimeNames.insert(target.name);
                continue;
            }
            // A local target: resolved here, relative to the block's base.
            const uint32_t value = addend + symbolOffset(target);
            if (pcRelative) {
                // A distance within the block is the same wherever it is loaded, so no fix-up is
                // needed: target 64, addend -4 and field 33 give 27, and 33 + 4 + 27 is 64.
                uint32_t v = value - field;
                std::memcpy(&code[field], &v, 4);
            } else {
                std::memcpy(&code[field], &value, 4);
                // The field holds an offset and still needs the block's address, which is that of
                // __MAIN, since it is at offset 0 with or without the jump.
                absolute.push_back({kEntry, field});
            }
        }
    }

    std::vector<uint8_t> out;
    putU32(out, size);
    out.insert(out.end(), code.begin(), code.end());
    putTable(out, symbols);
    putTable(out, relative);
    putTable(out, absolute);
    return out;
}
