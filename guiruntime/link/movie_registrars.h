#pragma once
// The movie layer's module and commands, which the graphics registrars list
// with their own: movies draw through the graphics drivers, so the graphics
// code names them here and never includes the movie layer.
#include "shared/host/command_table.h"

class KRModule;

KRModule& win32DSMovieDriverModule();

// Registers the movie commands (with the K2D graphics commands).
void registerMovieCommands(SymbolAdder add);
