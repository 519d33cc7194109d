#pragma once
// Keeps the process's objects below 0x80000000 (handles are positive 32-bit
// values): restarts the process once with the legacy address-space layout.
void ensureLowAddressLayout(char** argv);
