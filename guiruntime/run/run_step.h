#pragma once
// The run step of Launcher: starts the modules, runs the program under the
// exit buffer and stops the modules, whatever way the program ends; and the
// paths by which a program ends (End, runtime errors, internal errors).
#include "guiruntime/host/runtime_interface.h"
#include "guiruntime/object/krref.h"

class KRString;

enum ProgramState { kProgramBefore = 0, kProgramStarting = 1, kProgramRunning = 2, kProgramEnding = 3 };

void runProgram(void (*entry)(), const char* args, KRDebugger* debugger);
int programState();

// The debugger of the run: the one given to the run, else the built-in one.
KRDebugger* currentDebugger();
void setCurrentDebugger(KRDebugger* debugger);

// Ends the program; while it is already ending, an internal error.
[[noreturn]] void krEnd();

// Formats the message (at most 255 characters), stops the debugger, shows the
// message as serious and ends the program.
[[noreturn]] void raiseError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the text and hands it to the debugger's log.
void debugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A message box captioned "***** INTERNAL ERROR *****", then exit code 0.
[[noreturn]] void internalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The application title (a new reference): the one a program set, else the
// executable's file name without its extension.
KRString* defaultAppTitle();
// Keeps `title` (null clears it).
void setAppTitle(KRRef<KRString> title);

// The argument text of the run (a new reference).
KRString* commandLineString();
