// The bank commands and CallDLL. Every handle is checked, and every offset,
// width and count must lie inside the bank, so a program can never reach
// memory outside it.
#include <cstdint>
#include <cstring>
#include <string>

#include "guiruntime/bank/krbank.h"
#include "guiruntime/run/run_step.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/stream/krstream.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"
#include "shared/userlibs/dll_calls.h"

namespace {

KRBank* bankOf(int handle) {
    return castHandle<KRBank>(handle, "Bank");
}

// The bank's bytes from offset on, after checking that `count` of them lie
// inside it.
char* bytesAt(KRBank* bank, int offset, int count) {
    // In a 10-byte bank, offset 8 with count 2 passes and count 3 fails. raiseError must not
    // return here, because the next line forms the pointer without another test.
    if (!bank->holds(offset, count)) raiseError("Offset out of range");
    return bank->data + offset;
}

int createBank(int size) {
    // A negative size gives an empty bank, not an error.
    return handleOf(new KRBank(size < 0 ? 0 : size));
}

void freeBank(int handle) {
    // Handle 0 is ignored here, while the other bank commands pass it on to the handle check.
    if (handle) KRObject::release(bankOf(handle));
}

int bankSize(int handle) {
    return bankOf(handle)->size;
}

void resizeBank(int handle, int size) {
    bankOf(handle)->resize(size < 0 ? 0 : size);
}

void copyBank(int src, int srcOffset, int dst, int dstOffset, int count) {
    KRBank* from = bankOf(src);
    KRBank* to = bankOf(dst);
    // Both handles are checked before this, so a wrong one is reported even for a count of 0. The
    // offsets are not looked at in that case.
    if (count <= 0) return;
    const char* source = bytesAt(from, srcOffset, count);
    // Both ranges are checked before a byte moves, so a failed copy changes nothing. Source and
    // destination may be the same bank: copying 4 bytes from offset 0 to offset 2 overlaps, which
    // memmove allows and memcpy does not.
    std::memmove(bytesAt(to, dstOffset, count), source, static_cast<size_t>(count));
}

template <class T>
T peek(int handle, int offset) {
    T value;
    // The offset need not be a multiple of the value's size, so the bytes are copied out instead
    // of read through a cast pointer. All of them must fit: a 4-byte value in a 10-byte bank can
    // start at offset 6 at the latest.
    std::memcpy(&value, bytesAt(bankOf(handle), offset, sizeof(T)), sizeof(T));
    return value;
}

template <class T>
void poke(int handle, int offset, T value) {
    std::memcpy(bytesAt(bankOf(handle), offset, sizeof(T)), &value, sizeof(T));
}

int peekByte(int bank, int offset) {
    // Bytes read as unsigned: 0xFF gives 255, not -1.
    return peek<uint8_t>(bank, offset);
}
int peekShort(int bank, int offset) {
    // Unsigned as well, so the result lies between 0 and 65535.
    return peek<uint16_t>(bank, offset);
}
int peekInt(int bank, int offset) {
    return peek<int32_t>(bank, offset);
}
float peekFloat(int bank, int offset) {
    return peek<float>(bank, offset);
}
void pokeByte(int bank, int offset, int value) {
    // Only the low 8 bits are kept: 300 is stored as 44, and -1 reads back as 255.
    poke<uint8_t>(bank, offset, static_cast<uint8_t>(value));
}
void pokeShort(int bank, int offset, int value) {
    // Only the low 16 bits are kept: 65537 is stored as 1.
    poke<uint16_t>(bank, offset, static_cast<uint16_t>(value));
}
void pokeInt(int bank, int offset, int value) {
    poke<int32_t>(bank, offset, value);
}
void pokeFloat(int bank, int offset, float value) {
    poke<float>(bank, offset, value);
}

int readBytes(int bank, int file, int offset, int count) {
    KRBank* b = bankOf(bank);
    KRStream* s = castStream(file, "Stream");
    if (count <= 0) return 0;
    // The full count must fit in the bank before the stream is asked for anything, even if it then
    // delivers fewer bytes.
    return s->read(bytesAt(b, offset, count), count);
}

int writeBytes(int bank, int file, int offset, int count) {
    KRBank* b = bankOf(bank);
    KRStream* s = castStream(file, "Stream");
    if (count <= 0) return 0;
    return s->write(bytesAt(b, offset, count), count);
}

int callDll(KRString* dll, KRString* function, int inBank, int outBank) {
    static DllCallCache cache;  // libraries stay loaded until the process ends
    // Handle 0 stands for no bank and reaches the call as a null pointer with size 0.
    KRBank* in = inBank ? bankOf(inBank) : nullptr;
    KRBank* out = outBank ? bankOf(outBank) : nullptr;
    return cache
        .call(dll->str(), function->str(), in ? in->data : nullptr, in ? in->size : 0, out ? out->data : nullptr,
              out ? out->size : 0)
        .value_or(-1);
}

}  // namespace

// Each signature must match its C++ function: a leading % goes with an int result, # with a float
// and no sign with void. The same signs introduce the arguments, with $ for a string.
void registerBankCommands(SymbolAdder add) {
    registerCommand<createBank>(add, "%CreateBank%size=0");
    registerCommand<freeBank>(add, "FreeBank%bank");
    registerCommand<bankSize>(add, "%BankSize%bank");
    registerCommand<resizeBank>(add, "ResizeBank%bank%size");
    registerCommand<copyBank>(add, "CopyBank%src_bank%src_offset%dest_bank%dest_offset%count");
    registerCommand<peekByte>(add, "%PeekByte%bank%offset");
    registerCommand<peekShort>(add, "%PeekShort%bank%offset");
    registerCommand<peekInt>(add, "%PeekInt%bank%offset");
    registerCommand<peekFloat>(add, "#PeekFloat%bank%offset");
    registerCommand<pokeByte>(add, "PokeByte%bank%offset%value");
    registerCommand<pokeShort>(add, "PokeShort%bank%offset%value");
    registerCommand<pokeInt>(add, "PokeInt%bank%offset%value");
    registerCommand<pokeFloat>(add, "PokeFloat%bank%offset#value");
    registerCommand<readBytes>(add, "%ReadBytes%bank%file%offset%count");
    registerCommand<writeBytes>(add, "%WriteBytes%bank%file%offset%count");
    registerCommand<callDll>(add, "%CallDLL$dll_name$func_name%in_bank=0%out_bank=0");
}
