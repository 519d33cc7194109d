#include "runtime/core/run/fault_translator.h"

#include <pthread.h>
#include <signal.h>
#include <sys/ucontext.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/core/run/program_exit.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kAltStackSize = 64 * 1024;

struct SavedState {
    struct sigaction previous[4];
    stack_t previousAltStack;
    void* altStack = nullptr;
    pthread_t programThread;
    uintptr_t stackLow = 0;  // lowest address of the program thread's stack
};

SavedState* saved = nullptr;

bool isStackOverflow(const siginfo_t* info, const void* context) {
    if (!saved->stackLow) return false;
    const uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
    const auto* uc = static_cast<const ucontext_t*>(context);
    const uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
    const uintptr_t low = saved->stackLow;
    const uintptr_t margin = 64 * 1024;
    if (sp < low + margin) return true;
    return addr + 1024 * 1024 >= low && addr < low + margin;
}

int classify(int sig, const siginfo_t* info, const void* context) {
    switch (sig) {
    case SIGSEGV:
        return isStackOverflow(info, context) ? kFaultStack : kFaultAccess;
    case SIGBUS:
        return kFaultAccess;
    case SIGILL:
        return kFaultIllegal;
    case SIGFPE:
        return (info->si_code == FPE_INTDIV) ? kFaultDivide : kFaultUnknown;
    }
    return kFaultUnknown;
}

void onFault(int sig, siginfo_t* info, void* context) {
    ProgramExit* exit = currentProgramExit;
    if (exit && saved && pthread_equal(pthread_self(), saved->programThread)) {
        exit->message = nullptr;
        exit->fault = classify(sig, info, context);
        siglongjmp(exit->buffer, 1);
    }
    // Not the program's fault: let the default action happen.
    signal(sig, SIG_DFL);
    raise(sig);
}

uintptr_t currentStackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* addr = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    return reinterpret_cast<uintptr_t>(addr);
}

}  // namespace

FaultTranslator::FaultTranslator() {
    saved = new SavedState;
    saved->programThread = pthread_self();
    saved->stackLow = currentStackLow();
    saved->altStack = std::malloc(kAltStackSize);
    stack_t ss{};
    ss.ss_sp = saved->altStack;
    ss.ss_size = kAltStackSize;
    sigaltstack(&ss, &saved->previousAltStack);

    struct sigaction sa{};
    sa.sa_sigaction = onFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &sa, &saved->previous[i]);
}

FaultTranslator::~FaultTranslator() {
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &saved->previous[i], nullptr);
    sigaltstack(&saved->previousAltStack, nullptr);
    std::free(saved->altStack);
    delete saved;
    saved = nullptr;
}

const char* faultMessage(int fault) {
    switch (fault) {
    case kFaultAccess:
        return "Memory access violation";
    case kFaultIllegal:
        return "Illegal instruction";
    case kFaultDivide:
        return "Integer divide by zero";
    case kFaultStack:
        return "Stack overflow!";
    default:
        return "Unknown runtime exception";
    }
}
