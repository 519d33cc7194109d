#include "guiruntime/event/pump_coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

// korvo_switch_stack(void** save, void* load): pushes ebp, ebx, esi, edi and
// the x87 control word, stores esp in *save, loads `load` into esp and pops
// the other context's image. Each context keeps its own control word, so a
// program's precision never leaks into library code on the pump and back.
asm(R"(
    .text
    .globl korvo_switch_stack
    .type korvo_switch_stack, @function
korvo_switch_stack:
    movl 4(%esp), %eax
    movl 8(%esp), %edx
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp
    fnstcw (%esp)
    movl %esp, (%eax)
    movl %edx, %esp
    fldcw (%esp)
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size korvo_switch_stack, .-korvo_switch_stack
)");

extern "C" void korvo_switch_stack(void** save, void* load);

namespace {

constexpr uint32_t kDefaultControlWord = 0x037F;

}  // namespace

PumpCoroutine::PumpCoroutine(void (*entry)(), size_t stackBytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    stackBytes = (stackBytes + page - 1) / page * page;
    mappingBytes_ = stackBytes + page;
    mapping_ = mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::bad_alloc();
    mprotect(mapping_, page, PROT_NONE);  // the guard page at the low end

    // The first frame: the image that the switch pops (control word, edi,
    // esi, ebx, ebp), the entry as return address, and a null return address
    // for the entry, placed so that the entry starts with the stack aligned
    // as the ABI expects (esp + 4 a multiple of 16).
    auto top = reinterpret_cast<uintptr_t>(mapping_) + mappingBytes_;
    uintptr_t entryRet = (top - 64) & ~uintptr_t(15);
    entryRet -= 4;
    auto* frame = reinterpret_cast<uint32_t*>(entryRet) - 6;
    frame[0] = kDefaultControlWord;
    frame[1] = frame[2] = frame[3] = frame[4] = 0;
    frame[5] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry));
    *reinterpret_cast<uint32_t*>(entryRet) = 0;
    savedSp_[kPump] = frame;
}

PumpCoroutine::~PumpCoroutine() {
    munmap(mapping_, mappingBytes_);
}

void PumpCoroutine::switchOver() {
    const Context from = current_;
    current_ = from == kProgram ? kPump : kProgram;
    korvo_switch_stack(&savedSp_[from], savedSp_[current_]);
}
