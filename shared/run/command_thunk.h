#pragma once
// The boundary between module code and the runtime. Commands are written as
// ordinary C++ functions; registering one through `command<&fn>()` gives the
// address of a stdcall entry that realigns the stack (module code keeps only
// 4-byte alignment), calls the function, and turns a krEx (or any other C++
// exception) into a jump out of the program, so that no exception ever
// unwinds through module frames.
#include <exception>
#include <new>

#include "shared/host/command_table.h"
#include "shared/run/errors.h"
#include "shared/run/program_exit.h"

#define KR_ENTRY __attribute__((stdcall, force_align_arg_pointer))

namespace kr_detail {

// Reports an exception that is not a krEx as a runtime error; gives the
// message to leave with.
const char* reportForeignException();

template <auto Fn>
struct CommandThunk;

template <typename R, typename... Args, R (*Fn)(Args...)>
struct CommandThunk<Fn> {
    static KR_ENTRY R call(Args... args) {
        const char* err;
        bool foreign = false;
        try {
            return Fn(args...);
        } catch (const krEx& e) {
            err = e.err;
        } catch (...) {
            err = nullptr;
            foreign = true;
        }
        if (foreign) err = reportForeignException();
        // Outside the handler, so the exception is finished before the jump.
        leaveProgram(err);
    }
};

}  // namespace kr_detail

template <auto Fn>
void* command() {
    return reinterpret_cast<void*>(&kr_detail::CommandThunk<Fn>::call);
}

// Registers a command or an internal entry point.
template <auto Fn>
void registerCommand(SymbolAdder add, const char* signature) {
    add(signature, command<Fn>());
}
