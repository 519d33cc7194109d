#pragma once
// Lays an ELF object out as a program module: one block of code and data with
// the entry "__MAIN" at offset 0, the module's symbols, and relative and
// absolute fix-ups for what the runtime (or the block's base) supplies.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/mkmodule/elf_object.h"

// `runtimeNames` receives the names the module leaves to the runtime (those
// it refers to without defining them).
std::vector<uint8_t> buildModule(const ElfObject& obj, std::set<std::string>& runtimeNames);
