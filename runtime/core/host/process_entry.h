#pragma once
#include "shared/host/address_layout.h"

// The process entry of an executable that carries its program module as
// resource 1111: link the module, run it, exit.
[[noreturn]] void krWinMain(int argc, char** argv);
