#pragma once
// Keeps the process's objects below 0x80000000 (handles are positive 32-bit
// values) without starting the process again: every free range of the
// address space above that line is reserved (inaccessible, no memory behind
// it), so that later mappings (large allocations, libraries, thread stacks)
// land below it.
void keepMappingsLow();
