/*
 * Leaves a running program by jumping to the buffer its ProgramExit holds, and reports foreign
 * exceptions.
 */
#include "shared/run/program_exit.h"

#include <cstdlib>

ProgramExit* currentProgramExit = nullptr;

void leaveProgram(const char* message) {
    ProgramExit* exit = currentProgramExit;
    if (!exit) std::abort();  // a command was called while no program runs
    exit->message = message;
    exit->fault = 0;
    siglongjmp(exit->buffer, 1);
}

#include "shared/run/command_thunk.h"

void (*runtimeErrorReporter)(const char* message) = nullptr;

const char* kr_detail::reportForeignException() {
    // Static, since leaveProgram() stores the pointer and the text must outlive this call.
    static const char kMessage[] = "Unknown runtime exception";
    if (runtimeErrorReporter) runtimeErrorReporter(kMessage);
    return kMessage;
}
