#include "runtime/core/run/fault_translator.h"

#include <pthread.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hostlayer/base/executable_memory.h"
#include "shared/run/program_exit.h"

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

// A memory fault or bad instruction outside the program's own code may have
// left the heap or a library's state damaged: going on to the usual teardown
// could fault again. Integer division by zero and stack overflow leave
// nothing half-done and are reported as usual.
bool faultedOutsideModule(int fault, const void* context) {
    if (fault != kFaultAccess && fault != kFaultIllegal) return false;
    const auto* uc = static_cast<const ucontext_t*>(context);
    return !host::inExecutableMemory(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]));
}

// Writes the message as the runtime's error box would appear without a
// desktop, and ends the process without running anything more.
[[noreturn]] void endAtOnce(int fault) {
    const char* message = faultMessage(fault);
    const char* caption = "Error!: ";
    (void)!write(STDERR_FILENO, caption, std::strlen(caption));
    (void)!write(STDERR_FILENO, message, std::strlen(message));
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(1);
}

void onFault(int sig, siginfo_t* info, void* context) {
    ProgramExit* exit = currentProgramExit;
    if (exit && saved && pthread_equal(pthread_self(), saved->programThread)) {
        const int fault = classify(sig, info, context);
        if (faultedOutsideModule(fault, context)) endAtOnce(fault);
        exit->message = nullptr;
        exit->fault = fault;
        siglongjmp(exit->buffer, 1);
    }
    // Not the program's fault: let the default action happen.
    signal(sig, SIG_DFL);
    raise(sig);
}

// The process's first thread: its stack ends at the top of the stack the
// system made for the process, whose last bytes hold the executable's name,
// and may grow down by the stack size limit. Worked out here because the
// library reads the whole memory map to find it, which an emulator makes up
// line by line at every start. 0 when that cannot be told.
uintptr_t firstThreadStackLow() {
    if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) return 0;
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    rlimit limit{};
    if (!name || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t top = (reinterpret_cast<uintptr_t>(name) + std::strlen(name) + sizeof(void*) + page) & ~(page - 1);
    return top > limit.rlim_cur ? top - static_cast<uintptr_t>(limit.rlim_cur) : 0;
}

uintptr_t currentStackLow() {
    if (const uintptr_t low = firstThreadStackLow()) return low;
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
