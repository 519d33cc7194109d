#pragma once
// The table of commands and internal entry points that the command modules
// register: signature text -> address.
#include <map>
#include <string_view>

// The registration callback every link function receives.
using SymbolAdder = void(__attribute__((stdcall)) *)(const char* signature, void* address);
// A master registrar: hands every registration of one runtime to the adder.
using Registrar = void (*)(SymbolAdder add);

class CommandTable {
public:
    // The table of Main, filled by its master registrar.
    static CommandTable& instance();

    // `adder` is the callback that adds to this table (registrations carry no
    // context, so each table has its own).
    CommandTable(Registrar registrar, SymbolAdder adder) : registrar_(registrar), adder_(adder) {}

    void add(const char* signature, void* address);

    // Enumeration: fills the table on the first call through the master
    // registrar, then hands out one signature per call; null at the end, after
    // which the table is empty again.
    const char* next();
    int value(const char* signature) const;  // -1 when not registered
    void clear();

private:
    Registrar registrar_;
    SymbolAdder adder_;
    std::map<std::string_view, int> table_;
    std::map<std::string_view, int>::const_iterator pos_;
};

// Adds to Main's table.
__attribute__((stdcall)) void addSymbol(const char* signature, void* address);
