#pragma once
// Checks that bytes are laid out as a program module: the code size and the
// code, the symbol table and the two fix-up tables, each entry's offset
// inside the code, and nothing after the last table.
#include <cstdint>
#include <string>
#include <vector>

// Empty when the bytes are a program module; else what is wrong, as a phrase
// ("a fix-up outside its code").
std::string moduleLayoutFault(const std::vector<uint8_t>& bytes);
