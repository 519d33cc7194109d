#pragma once
// Lays an ELF object out as a program module: one block of code and data with
// the entry "__MAIN" at offset 0, the module's symbols, and relative and
// absolute fix-ups for what the runtime (or the block's base) supplies.
#include <cstdint>
#include <vector>

#include "tools/mkmodule/elf_object.h"

std::vector<uint8_t> buildModule(const ElfObject& obj);
