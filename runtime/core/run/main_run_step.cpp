/*
 * Carries one program run from module start-up to teardown, driven by a table that pairs each
 * module's create, destroy and link functions. runtime_run sets the shared host and error
 * reporter, creates the modules in table order, calls the program under a jump buffer and then
 * destroys the modules in reverse. Faults and runtime errors come back through currentProgramExit,
 * so the teardown follows them as it follows a normal return. The same table drives command
 * registration.
 */
#include "runtime/core/run/main_run_step.h"

#include <string>

#include "runtime/core/run/fault_translator.h"
#include "runtime/core/run/modules.h"
#include "shared/run/errors.h"
#include "shared/run/host_services.h"
#include "shared/run/program_exit.h"

namespace {

struct Module {
    const char* word;  // used in the startup error; null when it has none
    bool (*create)();
    void (*destroy)();
    void (*link)(SymbolAdder);
};

#define KR_MODULE(name, word) {word, name##_create, name##_destroy, name##_link}
const Module kModules[] = {
    KR_MODULE(basic, "basic"),         KR_MODULE(math, "math"),
    KR_MODULE(string, "string"),       KR_MODULE(stream, "stream"),
    KR_MODULE(sockets, "sockets"),     KR_MODULE(filesystem, "filesystem"),
    KR_MODULE(bank, "bank"),           KR_MODULE(graphics, "graphics"),
    KR_MODULE(input, "input"),         KR_MODULE(audio, "audio"),
    KR_MODULE(multiplay, "multiplay"), KR_MODULE(korvo3d, "korvo3d"),
    KR_MODULE(userlibs, nullptr),
};
#undef KR_MODULE
constexpr int kModuleCount = sizeof kModules / sizeof kModules[0];

// `count` is the number of modules already created, so a failed start can pass the failing index.
void destroyModules(int count) {
    for (int i = count - 1; i >= 0; --i) kModules[i].destroy();
}

void startupError(const std::string& message) {
    std::string text = "Startup Error: " + message;
    activeHost->debugInfo(text.c_str());
}

// Calls the program under the exit buffer. Kept apart from runtime_run so
// that no C++ object with a destructor lives in the frame that is jumped to.
const char* runProgram(HostServices* rt, void (*entry)()) {
    ProgramExit exit;
    ProgramExit* const outer = currentProgramExit;
    currentProgramExit = &exit;
    // The 1 saves the signal mask too; a jump out of a signal handler would otherwise leave that
    // signal blocked.
    if (sigsetjmp(exit.buffer, 1) == 0) {
        // When idle() gives false the program is never entered, and the result is null as for a
        // normal end.
        if (rt->idle()) {
            entry();
            rt->debugInfo("Program has ended");
        }
        currentProgramExit = outer;
        return nullptr;
    }
    currentProgramExit = outer;
    if (!exit.fault) return exit.message;
    const char* message = faultMessage(exit.fault);
    rt->debugError(message);
    return message;
}

}  // namespace

void runtime_link(SymbolAdder add) {
    core_link(add);
    for (const Module& m : kModules) m.link(add);
}

CommandTable& CommandTable::instance() {
    static CommandTable table(runtime_link, addSymbol);
    return table;
}

__attribute__((stdcall)) void addSymbol(const char* signature, void* address) {
    CommandTable::instance().add(signature, address);
}

bool runtime_create() {
    for (int i = 0; i < kModuleCount; ++i) {
        if (kModules[i].create()) continue;
        if (kModules[i].word) startupError(std::string(kModules[i].word) + "_create failed");
        // If stream, index 3, fails, then string, math and basic are destroyed in that order;
        // stream itself is not.
        destroyModules(i);
        return false;
    }
    return true;
}

static void reportToHost(const char* message) {
    // The reporter stays installed after a run, when activeHost is null again.
    if (activeHost) activeHost->debugError(message);
}

const char* runtime_run(HostServices* rt, void (*entry)(), bool debug) {
    debugMode = debug;
    // Must precede runtime_create, whose startupError uses activeHost.
    activeHost = rt;
    runtimeErrorReporter = reportToHost;
    const char* result = "Unable to start program";
    if (runtime_create()) {
        {
            // The inner block restores the previous signal handlers before any module is
            // destroyed.
            FaultTranslator faults;
            result = runProgram(rt, entry);
        }
        destroyModules(kModuleCount);
    }
    // The host is the caller's again: nothing reaches it between runs.
    activeHost = nullptr;
    return result;
}
