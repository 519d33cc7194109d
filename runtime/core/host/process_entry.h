#pragma once
// The process entry of an executable that carries its program module as
// resource 1111: link the module, run it, exit.
[[noreturn]] void krWinMain(int argc, char** argv);

// Keeps the process's objects below 0x80000000 (handles are positive 32-bit
// values): restarts the process once with the legacy address-space layout.
void ensureLowAddressLayout(char** argv);
