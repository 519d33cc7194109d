#pragma once
// The process takes the name of its program (the last part of argv[0]), as
// ps, top and pgrep show it: where an emulator runs the program, the
// process would otherwise bear the emulator's name.
void nameProcessAfterProgram(const char* argv0);
