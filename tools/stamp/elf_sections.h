#pragma once
// Looks into an i386 ELF executable's section headers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether the bytes start like an ELF file of any kind.
bool isElfFile(const std::vector<uint8_t>& bytes);

// The contents of the section of this name when the bytes are a 32-bit
// little-endian i386 ELF executable that has one. Damaged headers answer
// nothing.
std::optional<std::vector<uint8_t>> elfSection(const std::vector<uint8_t>& bytes, const std::string& name);
