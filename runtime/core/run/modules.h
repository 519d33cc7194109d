#pragma once
// The command modules, in creation order. Each has a create function (false
// when it cannot start), a destroy function and a link function that
// registers its commands.
#include "shared/host/command_table.h"

#define KR_DECLARE_MODULE(name)  \
    bool name##_create();        \
    void name##_destroy();       \
    void name##_link(SymbolAdder add);

KR_DECLARE_MODULE(basic)
KR_DECLARE_MODULE(math)
KR_DECLARE_MODULE(string)
KR_DECLARE_MODULE(stream)
KR_DECLARE_MODULE(sockets)
KR_DECLARE_MODULE(filesystem)
KR_DECLARE_MODULE(bank)
KR_DECLARE_MODULE(graphics)
KR_DECLARE_MODULE(input)
KR_DECLARE_MODULE(audio)
KR_DECLARE_MODULE(multiplay)
KR_DECLARE_MODULE(korvo3d)
KR_DECLARE_MODULE(userlibs)

#undef KR_DECLARE_MODULE

// Registers the core commands (End, Stop, AppTitle, ...).
void core_link(SymbolAdder add);
