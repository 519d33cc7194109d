// The bank commands: banks by handle, typed peeks and pokes, copies between
// banks, transfers to and from streams, and CallDLL.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "runtime/core/bank/krbank.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/stream/krstream.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"

namespace {

// Owns each bank until freeBank or bank_destroy deletes it. The address doubles as the handle, and
// membership here is what makes a handle valid.
std::set<krBank*> bankSet;

// The handle is only compared as an address, so a stale number is not dereferenced. Going through
// uint32_t zero-extends it: -16 becomes 0xFFFFFFF0, not a sign-extended 64-bit value.
krBank* findBank(int handle) {
    auto it = bankSet.find(reinterpret_cast<krBank*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle))));
    return it == bankSet.end() ? nullptr : *it;
}

// The live bank a handle names. An unknown handle is the runtime error while
// the debug flag is set, else null so that the command does nothing.
krBank* checkBank(int handle) {
    krBank* b = findBank(handle);
    if (!b && debugMode) runtimePanic("krBank does not exist");
    return b;
}

// Accesses outside the bank are the runtime error while the debug flag is
// set, else they are skipped.
bool inRange(krBank* b, int offset, int count) {
    // A count of 0 passes even at the very end of the bank, while negative offsets or counts fail.
    if (b->holds(offset, count)) return true;
    if (debugMode) runtimePanic("Offset out of range");
    return false;
}

// A refused read returns zero, because value starts zeroed. The copy through memcpy allows offsets
// that are not aligned for T.
template <typename T>
T peek(int bank, int offset) {
    T value{};
    krBank* b = checkBank(bank);
    if (b && inRange(b, offset, sizeof(T))) std::memcpy(&value, b->data() + offset, sizeof(T));
    return value;
}

template <typename T>
void poke(int bank, int offset, T value) {
    krBank* b = checkBank(bank);
    if (b && inRange(b, offset, sizeof(T))) std::memcpy(b->data() + offset, &value, sizeof(T));
}

int createBank(int size) {
    auto* b = new krBank(size);
    bankSet.insert(b);
    return static_cast<int>(reinterpret_cast<uintptr_t>(b));
}

// Looks the handle up without checkBank, so freeing an unknown or already freed bank does nothing
// even while the debug flag is set.
void freeBank(int bank) {
    if (krBank* b = findBank(bank)) {
        bankSet.erase(b);
        delete b;
    }
}

int bankSize(int bank) {
    krBank* b = checkBank(bank);
    return b ? b->size() : 0;
}

void resizeBank(int bank, int size) {
    if (krBank* b = checkBank(bank)) b->resize(size);
}

// Both ranges are checked before any byte moves. memmove is needed because both handles may name
// one bank, as when 8 bytes go from offset 0 to offset 4.
void copyBank(int srcBank, int srcOffset, int destBank, int destOffset, int count) {
    krBank* src = checkBank(srcBank);
    if (!src || !inRange(src, srcOffset, count)) return;
    krBank* dest = checkBank(destBank);
    if (!dest || !inRange(dest, destOffset, count)) return;
    std::memmove(dest->data() + destOffset, src->data() + srcOffset, static_cast<size_t>(count));
}

// Unsigned, so a byte poked as -1 reads back as 255.
int peekByte(int bank, int offset) {
    return peek<uint8_t>(bank, offset);
}

int peekShort(int bank, int offset) {
    return peek<uint16_t>(bank, offset);
}

int peekInt(int bank, int offset) {
    return peek<int32_t>(bank, offset);
}

float peekFloat(int bank, int offset) {
    return peek<float>(bank, offset);
}

void pokeByte(int bank, int offset, int value) {
    poke<uint8_t>(bank, offset, static_cast<uint8_t>(value));
}

void pokeShort(int bank, int offset, int value) {
    poke<uint16_t>(bank, offset, static_cast<uint16_t>(value));
}

void pokeInt(int bank, int offset, int value) {
    poke<int32_t>(bank, offset, value);
}

void pokeFloat(int bank, int offset, float value) {
    poke<float>(bank, offset, value);
}

// The bank range is checked before the stream. A count of 0 returns 0 without reading, but the
// file handle is still looked up.
int readBytes(int bank, int file, int offset, int count) {
    krBank* b = checkBank(bank);
    if (!b || !inRange(b, offset, count)) return 0;
    krStream* s = checkStream(file);
    return s && count > 0 ? s->read(b->data() + offset, count) : 0;
}

int writeBytes(int bank, int file, int offset, int count) {
    krBank* b = checkBank(bank);
    if (!b || !inRange(b, offset, count)) return 0;
    krStream* s = checkStream(file);
    return s && count > 0 ? s->write(b->data() + offset, count) : 0;
}

// A bank argument of 0 means no bank and is not an error, while an unknown nonzero handle goes
// through checkBank. An absent bank is passed as a null pointer with size 0.
int callDll(krStr* dllName, krStr* funcName, int inBank, int outBank) {
    const std::string dll = krStr::take(dllName);
    const std::string func = krStr::take(funcName);
    krBank* in = inBank ? checkBank(inBank) : nullptr;
    krBank* out = outBank ? checkBank(outBank) : nullptr;
    return activeHost->callDll(dll, func, in ? in->data() : nullptr, in ? in->size() : 0,
                              out ? out->data() : nullptr, out ? out->size() : 0);
}

}  // namespace

bool bank_create() {
    return true;
}

// Each bank leaves the set before it is deleted, and a second call finds nothing to do.
void bank_destroy() {
    while (!bankSet.empty()) {
        krBank* b = *bankSet.begin();
        bankSet.erase(bankSet.begin());
        delete b;
    }
}

// The mark before a name gives the result and those after it the parameters in order: % for int, #
// for float, $ for a string. "#PeekFloat%bank%offset" thus pairs with float peekFloat(int, int),
// and a signature must change together with its function.
void bank_link(SymbolAdder add) {
    registerCommand<&createBank>(add, "%CreateBank%size=0");
    registerCommand<&freeBank>(add, "FreeBank%bank");
    registerCommand<&bankSize>(add, "%BankSize%bank");
    registerCommand<&resizeBank>(add, "ResizeBank%bank%size");
    registerCommand<&copyBank>(add, "CopyBank%src_bank%src_offset%dest_bank%dest_offset%count");
    registerCommand<&peekByte>(add, "%PeekByte%bank%offset");
    registerCommand<&peekShort>(add, "%PeekShort%bank%offset");
    registerCommand<&peekInt>(add, "%PeekInt%bank%offset");
    registerCommand<&peekFloat>(add, "#PeekFloat%bank%offset");
    registerCommand<&pokeByte>(add, "PokeByte%bank%offset%value");
    registerCommand<&pokeShort>(add, "PokeShort%bank%offset%value");
    registerCommand<&pokeInt>(add, "PokeInt%bank%offset%value");
    registerCommand<&pokeFloat>(add, "PokeFloat%bank%offset#value");
    registerCommand<&readBytes>(add, "%ReadBytes%bank%file%offset%count");
    registerCommand<&writeBytes>(add, "%WriteBytes%bank%file%offset%count");
    registerCommand<&callDll>(add, "%CallDLL$dll_name$func_name%in_bank=0%out_bank=0");
}
