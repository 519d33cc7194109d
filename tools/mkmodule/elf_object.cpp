/*
 * Reads a 32-bit little-endian i386 relocatable object from memory into sections, symbols and
 * relocations. The file header is checked first, then the section headers are loaded, and three
 * passes over them fill the result. Symbols are read before relocations because each relocation's
 * symbol index is checked against the finished symbol list. Reads of the file's contents after the
 * signature checks go through a bounds-checking reader, and malformed input ends in an ElfError.
 */
#include "tools/mkmodule/elf_object.h"

#include <cstring>

namespace {

// Section type values of the ELF format. RELA is known here only so that it can be refused.
constexpr uint32_t kShtSymtab = 2;
constexpr uint32_t kShtRela = 4;
constexpr uint32_t kShtRel = 9;

// Holds a reference, not a copy, so the vector must outlive the reader.
class Bytes {
public:
    explicit Bytes(const std::vector<uint8_t>& b) : b_(b) {}
    template <typename T>
    T at(uint64_t offset) const {
        if (offset + sizeof(T) > b_.size()) throw ElfError("truncated object file");
        // Copying with memcpy allows offsets that are not aligned for T. The bytes are taken in
        // host order, so the host must be little-endian like the file.
        T v;
        std::memcpy(&v, b_.data() + offset, sizeof(T));
        return v;
    }
    std::vector<uint8_t> range(uint64_t offset, uint64_t size) const {
        if (offset + size > b_.size()) throw ElfError("truncated object file");
        return {b_.begin() + offset, b_.begin() + offset + size};
    }
    // The limit is the end of the string table. A name that reaches it without a zero byte, or
    // that starts at or beyond it, is an error.
    std::string cstr(uint64_t offset, uint64_t limit) const {
        std::string s;
        for (uint64_t i = offset; i < limit; ++i) {
            char c = static_cast<char>(at<uint8_t>(i));
            if (!c) return s;
            s += c;
        }
        throw ElfError("unterminated name in object file");
    }

private:
    const std::vector<uint8_t>& b_;
};

// The ten fields stand in file order, four bytes each, which gives the 40 bytes required of a
// header entry below.
struct SectionHeader {
    uint32_t name, type, flags, addr, offset, size, link, info, align, entsize;
};

}  // namespace

ElfObject readElfObject(const std::vector<uint8_t>& bytes) {
    Bytes in(bytes);
    // An ELF32 file header is 52 bytes long. The literal is split because E and F are hex digits
    // and would otherwise be read as part of the \x7f escape.
    if (bytes.size() < 52 || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0)
        throw ElfError("not an ELF object file");
    if (bytes[4] != 1) throw ElfError("not a 32-bit ELF object (wrong class)");
    if (bytes[5] != 1) throw ElfError("not a little-endian ELF object");
    if (in.at<uint16_t>(16) != 1) throw ElfError("not a relocatable object (ET_REL)");
    if (in.at<uint16_t>(18) != 3) throw ElfError("not an i386 object (wrong machine)");

    const uint32_t shoff = in.at<uint32_t>(32);
    const uint16_t shentsize = in.at<uint16_t>(46);
    const uint16_t shnum = in.at<uint16_t>(48);
    const uint16_t shstrndx = in.at<uint16_t>(50);
    // Entries longer than 40 bytes are accepted, since the loop steps by the stated size. The
    // index test also rejects a file with no sections, as no index is below 0.
    if (shentsize < 40 || shstrndx >= shnum) throw ElfError("bad section header table");

    std::vector<SectionHeader> headers(shnum);
    for (uint16_t i = 0; i < shnum; ++i) {
        uint64_t h = shoff + uint64_t(i) * shentsize;
        SectionHeader& s = headers[i];
        s.name = in.at<uint32_t>(h);
        s.type = in.at<uint32_t>(h + 4);
        s.flags = in.at<uint32_t>(h + 8);
        s.addr = in.at<uint32_t>(h + 12);
        s.offset = in.at<uint32_t>(h + 16);
        s.size = in.at<uint32_t>(h + 20);
        s.link = in.at<uint32_t>(h + 24);
        s.info = in.at<uint32_t>(h + 28);
        s.align = in.at<uint32_t>(h + 32);
        s.entsize = in.at<uint32_t>(h + 36);
    }
    const SectionHeader& names = headers[shstrndx];
    const uint64_t namesEnd = uint64_t(names.offset) + names.size;

    ElfObject obj;
    obj.sections.resize(shnum);
    // Relocations are indexed by the section they apply to, in parallel with the sections, so a
    // section without any has an empty list.
    obj.relocations.resize(shnum);
    for (uint16_t i = 0; i < shnum; ++i) {
        const SectionHeader& h = headers[i];
        ElfSection& s = obj.sections[i];
        s.name = in.cstr(names.offset + h.name, namesEnd);
        s.type = h.type;
        s.flags = h.flags;
        s.size = h.size;
        // ELF gives 0 and 1 the same meaning, no constraint; storing 1 spares users of the
        // alignment a zero case.
        s.align = h.align ? h.align : 1;
        // Only sections that occupy memory and have contents in the file get bytes. A .bss section
        // keeps its size with bytes empty, so the two need not agree.
        if ((h.flags & kShfAlloc) && h.type != kShtNobits) s.bytes = in.range(h.offset, h.size);
        if (h.type == kShtRela) throw ElfError("RELA relocations are not supported (section " + s.name + ")");
    }

    for (uint16_t i = 0; i < shnum; ++i) {
        const SectionHeader& h = headers[i];
        if (h.type == kShtSymtab) {
            if (h.link >= shnum) throw ElfError("bad symbol table");
            const SectionHeader& strtab = headers[h.link];
            const uint64_t strEnd = uint64_t(strtab.offset) + strtab.size;
            // Symbol entries are 16 bytes. The empty entry at index 0 is kept, so positions in the
            // list match the indexes used by relocations.
            for (uint32_t off = 0; off + 16 <= h.size; off += 16) {
                uint64_t e = uint64_t(h.offset) + off;
                ElfSymbol sym;
                sym.name = in.cstr(strtab.offset + in.at<uint32_t>(e), strEnd);
                sym.value = in.at<uint32_t>(e + 4);
                uint8_t info = in.at<uint8_t>(e + 12);
                // The high four bits are the binding and the low four the type: 0x12 splits into
                // 1, global, and 2, function.
                sym.bind = info >> 4;
                sym.type = info & 15;
                // Stored without a range check, because the field also holds special values: 0 for
                // an undefined symbol, 0xfff1 for an absolute one.
                sym.section = in.at<uint16_t>(e + 14);
                obj.symbols.push_back(sym);
            }
        }
    }

    for (uint16_t i = 0; i < shnum; ++i) {
        const SectionHeader& h = headers[i];
        if (h.type != kShtRel) continue;
        // For a relocation section, info is the index of the section to be patched.
        if (h.info >= shnum) throw ElfError("bad relocation section");
        if (!(headers[h.info].flags & kShfAlloc)) continue;  // debug information
        for (uint32_t off = 0; off + 8 <= h.size; off += 8) {
            uint64_t e = uint64_t(h.offset) + off;
            ElfRelocation r;
            r.offset = in.at<uint32_t>(e);
            uint32_t info = in.at<uint32_t>(e + 4);
            // The symbol index is in the upper 24 bits and the type in the low byte: 0x502 is
            // symbol 5 with type 2, a PC-relative reference.
            r.symbol = info >> 8;
            r.type = info & 0xff;
            if (r.symbol >= obj.symbols.size()) throw ElfError("relocation names a missing symbol");
            obj.relocations[h.info].push_back(r);
        }
    }
    return obj;
}
