#pragma once
// The paths by which a Launcher program ends before its last statement: End,
// runtime errors and internal errors.

// Ends the program; while it is already ending, an internal error.
[[noreturn]] void krEnd();

// Formats the message (at most 255 characters), stops the debugger, shows the
// message as serious and ends the program.
[[noreturn]] void raiseError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A message box captioned "***** INTERNAL ERROR *****", then exit code 0.
[[noreturn]] void internalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
