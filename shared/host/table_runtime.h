#pragma once
// The runtime object both runtimes hand to their process entry and to
// development hosts: the commands come from the runtime's command table, and
// a program runs with the x87 unit set as programs expect it. A runtime gives
// its version, its table and its run; Main also passes the asynchronous
// requests on to the program it runs.
#include <streambuf>

#include "shared/host/command_table.h"
#include "shared/host/runtime_interface.h"
#include "shared/host/x87_control.h"

template <class Debugger>
class TableRuntime : public RuntimeInterface<Debugger> {
public:
    TableRuntime(int version, CommandTable& (*table)()) : version_(version), table_(table) {}

    int version() override { return version_; }
    const char* nextSym() override { return table_().next(); }
    int symValue(const char* sym) override { return table_().value(sym); }
    void startup(void* hinstance) override { hinstance_ = hinstance; }
    void shutdown() override { table_().clear(); }
    void asyncStop() override {}
    void asyncRun() override {}
    void asyncEnd() override {}
    void checkMem(std::streambuf*) override {}  // no report is written
    void execute(void (*entry)(), const char* args, Debugger* debugger) override {
        const unsigned short saved = readControlWord();
        writeControlWord(kProgramControlWord);
        run(entry, args, debugger);
        writeControlWord(saved);
    }

protected:
    ~TableRuntime() = default;

    // Runs the program at `entry`; a null debugger means the built-in one.
    virtual void run(void (*entry)(), const char* args, Debugger* debugger) = 0;
    void* hinstance() const { return hinstance_; }

private:
    int version_;
    CommandTable& (*table_)();
    void* hinstance_ = nullptr;
};
