#pragma once
// Where the program of a Launcher run is in its life, and the text of its
// application title.
#include <string>

enum ProgramState { kProgramBefore = 0, kProgramStarting = 1, kProgramRunning = 2, kProgramEnding = 3 };

int programState();
void setProgramState(ProgramState state);

// The application title: the one a program set, else the executable's file
// name without its extension.
std::string appTitleText();
// Null clears the title a program set.
void setAppTitleText(const std::string* title);
