#pragma once
// Looks into an i386 ELF executable's section headers.
#include <cstdint>
#include <string>
#include <vector>

// Whether the bytes start like an ELF file of any kind.
bool isElfFile(const std::vector<uint8_t>& bytes);

// Whether the bytes are a 32-bit little-endian i386 ELF executable with a
// section of this name. Damaged headers answer false.
bool hasElfSection(const std::vector<uint8_t>& bytes, const std::string& name);
