#pragma once
// Turns hardware faults of the program thread into runtime errors: while a
// program runs, SIGSEGV, SIGBUS, SIGILL and SIGFPE (handled on an alternate
// stack, so that a stack overflow can be reported too) jump back to the run
// step, which reports the matching message. A memory fault or illegal
// instruction outside the program module's code writes its message to stderr
// and ends the process at once, since teardown could fault again.

class FaultTranslator {
public:
    FaultTranslator();   // installs the handlers for the calling thread
    ~FaultTranslator();  // restores the previous handlers

    FaultTranslator(const FaultTranslator&) = delete;
    FaultTranslator& operator=(const FaultTranslator&) = delete;
};

// The runtime error for a fault: "Memory access violation", "Illegal
// instruction", "Integer divide by zero", "Stack overflow!" or "Unknown
// runtime exception".
const char* faultMessage(int fault);

// Fault kinds recorded in ProgramExit::fault.
enum FaultKind { kFaultNone, kFaultAccess, kFaultIllegal, kFaultDivide, kFaultStack, kFaultUnknown };
