#pragma once
// A program that waits for what nothing can bring would hang in silence:
// both runtimes end it instead with a runtime error that says why, and the
// process then exits with code 1.
#include <string>

// Sets the process's exit code to 1 and answers the runtime error's text:
// "WHY, so the program would wait for ever for AWAITED".
std::string endlessWaitError(const std::string& why, const std::string& awaited);
