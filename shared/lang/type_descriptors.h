#pragma once
#include "shared/host/command_table.h"

// Registers the descriptors of the four built-in types, "_krIntType" to
// "_krCStrType": data symbols whose first word is the type id.
void registerTypeDescriptors(SymbolAdder add);
