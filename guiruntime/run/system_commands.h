#pragma once
// Forwarded for the files that still include this header.
#include "guiruntime/link/system_commands.h"
