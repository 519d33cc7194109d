#pragma once
// Reads an ELF32 i386 relocatable object: its allocated sections, symbols and
// relocations.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct ElfSection {
    std::string name;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t size = 0;
    uint32_t align = 1;
    std::vector<uint8_t> bytes;  // empty for NOBITS
};

struct ElfSymbol {
    std::string name;
    uint32_t value = 0;
    uint16_t section = 0;  // 0 undefined
    uint8_t bind = 0;
    uint8_t type = 0;
};

struct ElfRelocation {
    uint32_t offset = 0;  // within the section it applies to
    uint32_t symbol = 0;
    uint32_t type = 0;
};

struct ElfObject {
    std::vector<ElfSection> sections;  // indexed like the file's section headers
    std::vector<ElfSymbol> symbols;
    // relocations[i]: those that apply to section i
    std::vector<std::vector<ElfRelocation>> relocations;
};

struct ElfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

ElfObject readElfObject(const std::vector<uint8_t>& bytes);

constexpr uint32_t kShtNobits = 8;
constexpr uint32_t kShfWrite = 1;
constexpr uint32_t kShfAlloc = 2;
constexpr uint32_t kShfExec = 4;
constexpr uint16_t kShnAbs = 0xfff1;
constexpr uint16_t kShnCommon = 0xfff2;
constexpr uint8_t kSttSection = 3;
constexpr uint8_t kStbLocal = 0;
constexpr uint32_t kR386_32 = 1;
constexpr uint32_t kR386_PC32 = 2;
constexpr uint32_t kR386_PLT32 = 4;
// Those of position-independent code, which reaches its data through a
// global offset table.
constexpr uint32_t kR386_GOT32 = 3, kR386_GOTOFF = 9, kR386_GOTPC = 10, kR386_GOT32X = 43;
