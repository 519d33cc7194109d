#pragma once
// The core commands as an in-process program calls them: through the entry
// points that the linker hands to modules, so that an ending command leaves
// the program the way it does for module code.
#include "shared/host/linker.h"

struct krStr;

namespace core_cmd {

#define KR_TEST_CALL __attribute__((stdcall))

template <typename Fn>
Fn entry(const char* linkKey) {
    static const SymbolMap symbols = collectRuntimeSymbols();
    return reinterpret_cast<Fn>(static_cast<intptr_t>(symbols.at(linkKey)));
}

inline void stop() {
    entry<void(KR_TEST_CALL*)()>("_fstop")();
}
inline void delay(int ms) {
    entry<void(KR_TEST_CALL*)(int)>("_fdelay")(ms);
}
inline void appTitle(krStr* title, krStr* prompt) {
    entry<void(KR_TEST_CALL*)(krStr*, krStr*)>("_fapptitle")(title, prompt);
}
inline int createTimer(int hertz) {
    return entry<int(KR_TEST_CALL*)(int)>("_fcreatetimer")(hertz);
}
inline int waitTimer(int timer) {
    return entry<int(KR_TEST_CALL*)(int)>("_fwaittimer")(timer);
}
inline void freeTimer(int timer) {
    entry<void(KR_TEST_CALL*)(int)>("_ffreetimer")(timer);
}
// The statement hook: calls the debugger, then pumps messages.
inline void debugStmt(int pos, const char* file) {
    entry<void(KR_TEST_CALL*)(int, const char*)>("__krDebugStmt")(pos, file);
}

inline void debugEnter(void* frame, void* env, const char* func) {
    entry<void(KR_TEST_CALL*)(void*, void*, const char*)>("__krDebugEnter")(frame, env, func);
}
inline void debugLeave() {
    entry<void(KR_TEST_CALL*)()>("__krDebugLeave")();
}

#undef KR_TEST_CALL

}  // namespace core_cmd
