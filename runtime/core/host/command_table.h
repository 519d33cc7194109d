#pragma once
// The table of commands and internal entry points that the command modules
// register: signature text -> address.
#include <map>
#include <string_view>

// The registration callback every link function receives.
using SymbolAdder = void(__attribute__((stdcall)) *)(const char* signature, void* address);

class CommandTable {
public:
    static CommandTable& instance();

    void add(const char* signature, void* address);

    // Enumeration: fills the table on the first call through the master
    // registrar, then hands out one signature per call; null at the end, after
    // which the table is empty again.
    const char* next();
    int value(const char* signature) const;  // -1 when not registered
    void clear();

private:
    std::map<std::string_view, int> table_;
    std::map<std::string_view, int>::const_iterator pos_;
};

__attribute__((stdcall)) void addSymbol(const char* signature, void* address);
