#pragma once
// The bank commands: banks by handle, typed peeks and pokes, copies between
// banks, transfers to and from streams, and CallDLL. A runtime binds them
// with a struct B that gives:
//   Text                 its way of passing strings (see main_text.h)
//   Bank                 its bank class, a BankBytes
//   create(size)         a new bank's handle
//   free(handle)         FreeBank
//   bank(handle)         the bank a handle names, after the runtime's check;
//                        null when the command is to do nothing
//   bytes(bank, o, n)    the n bytes from o after the range check; null when
//                        the command is to do nothing
//   Stream, stream(handle)  the stream class and the stream ReadBytes and
//                        WriteBytes use, likewise
//   kHandlesFirst        true: a transfer checks every handle before any
//                        range and moves nothing for a count below 1; false:
//                        each bank's range is checked as soon as it is found
#include <cstdint>
#include <cstring>
#include <string>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"

template <class B>
struct BankCommands {
    using Str = typename B::Text::Str;
    using Bank = typename B::Bank;
    using Stream = typename B::Stream;

    template <typename T>
    static T peek(int handle, int offset) {
        T value{};
        Bank* b = B::bank(handle);
        if (const char* at = b ? B::bytes(b, offset, sizeof(T)) : nullptr) std::memcpy(&value, at, sizeof(T));
        return value;
    }

    template <typename T>
    static void poke(int handle, int offset, T value) {
        Bank* b = B::bank(handle);
        if (char* at = b ? B::bytes(b, offset, sizeof(T)) : nullptr) std::memcpy(at, &value, sizeof(T));
    }

    // The n bytes from `offset` of the bank a handle names; null when the
    // command is to do nothing.
    static char* bytesOf(int handle, int offset, int count) {
        Bank* b = B::bank(handle);
        return b ? B::bytes(b, offset, count) : nullptr;
    }

    static int createBank(int size) { return B::create(size); }
    static void freeBank(int handle) { B::free(handle); }

    static int bankSize(int handle) {
        Bank* b = B::bank(handle);
        return b ? b->size() : 0;
    }

    static void resizeBank(int handle, int size) {
        if (Bank* b = B::bank(handle)) b->resize(size);
    }

    static void copyBank(int srcBank, int srcOffset, int destBank, int destOffset, int count) {
        if constexpr (B::kHandlesFirst) {
            B::bank(srcBank);
            B::bank(destBank);
            if (count <= 0) return;
        }
        const char* from = bytesOf(srcBank, srcOffset, count);
        if (!from) return;
        char* to = bytesOf(destBank, destOffset, count);
        if (to) std::memmove(to, from, static_cast<size_t>(count));
    }

    static int peekByte(int bank, int offset) { return peek<uint8_t>(bank, offset); }
    static int peekShort(int bank, int offset) { return peek<uint16_t>(bank, offset); }
    static int peekInt(int bank, int offset) { return peek<int32_t>(bank, offset); }
    static float peekFloat(int bank, int offset) { return peek<float>(bank, offset); }
    static void pokeByte(int bank, int offset, int value) { poke<uint8_t>(bank, offset, static_cast<uint8_t>(value)); }
    static void pokeShort(int bank, int offset, int value) {
        poke<uint16_t>(bank, offset, static_cast<uint16_t>(value));
    }
    static void pokeInt(int bank, int offset, int value) { poke<int32_t>(bank, offset, value); }
    static void pokeFloat(int bank, int offset, float value) { poke<float>(bank, offset, value); }

    // The bank's bytes and the stream of a transfer, in the runtime's order
    // of checks; null bytes when nothing is to move.
    static char* transfer(int bank, int file, int offset, int count, Stream*& stream) {
        if constexpr (B::kHandlesFirst) {
            B::bank(bank);
            B::stream(file);
            if (count <= 0) return nullptr;
        }
        char* at = bytesOf(bank, offset, count);
        stream = at ? B::stream(file) : nullptr;
        return stream && count > 0 ? at : nullptr;
    }

    static int readBytes(int bank, int file, int offset, int count) {
        Stream* s = nullptr;
        char* at = transfer(bank, file, offset, count, s);
        return at ? s->read(at, count) : 0;
    }

    static int writeBytes(int bank, int file, int offset, int count) {
        Stream* s = nullptr;
        char* at = transfer(bank, file, offset, count, s);
        return at ? s->write(at, count) : 0;
    }

    static int callDll(Str* dllName, Str* funcName, int inBank, int outBank) {
        const std::string dll = B::Text::take(dllName);
        const std::string func = B::Text::take(funcName);
        Bank* in = inBank ? B::bank(inBank) : nullptr;
        Bank* out = outBank ? B::bank(outBank) : nullptr;
        return activeHost->callDll(dll, func, in ? in->data() : nullptr, in ? in->size() : 0,
                                   out ? out->data() : nullptr, out ? out->size() : 0);
    }

    static void link(SymbolAdder add) {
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
};
