#pragma once
// The way out of a running program. Module code carries no unwind
// information, so nothing may unwind through it: the run step keeps a jump
// buffer and every exit from the program (End, runtime errors, hardware
// faults) jumps back to it.
#include <csetjmp>

struct ProgramExit {
    sigjmp_buf buffer;
    const char* message = nullptr;  // the krEx message; null for a quiet end
    int fault = 0;                  // a hardware fault's signal, 0 for none
};

// The exit of the program that runs now, or null between runs.
extern ProgramExit* currentProgramExit;

// Leaves the running program with a message already reported (or none).
[[noreturn]] void leaveProgram(const char* message);

// How the running deliverable reports a runtime error that a command raised
// by some exception other than krEx; null reports nothing.
extern void (*runtimeErrorReporter)(const char* message);
