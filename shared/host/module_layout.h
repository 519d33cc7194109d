#pragma once
// Checks that bytes are laid out as a program module: the code size and the
// code, the symbol table and the two fix-up tables, each entry's offset
// inside the code, and nothing after the last table.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Empty when the bytes are a program module; else what is wrong, as a phrase
// ("a fix-up outside its code").
std::string moduleLayoutFault(const std::vector<uint8_t>& bytes);

// The names the module's fix-ups name that its symbol table does not define:
// those the runtime must provide when it links the module. Empty for bytes
// that are not laid out as a program module.
std::set<std::string> moduleRuntimeNames(const std::vector<uint8_t>& bytes);
