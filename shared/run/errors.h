#pragma once
// Runtime errors: the exception that ends a program and the path every
// command raises it by.

// Thrown by commands inside the runtime; a null message stops the program
// without a message. It never crosses module code: the command boundary
// catches it and leaves the program (see command_thunk.h).
struct krEx {
    const char* err;
};

// The debug flag of the run: commands check handles and ranges while it is set.
extern bool debugMode;

// Hands a non-null message to the debugger as serious, then throws krEx.
[[noreturn]] void runtimePanic(const char* message);

// Ends the program quietly: throws krEx with no message.
[[noreturn]] void runtimeEndQuietly();
