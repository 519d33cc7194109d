#pragma once
// Places a program module in executable memory and binds every symbol it names.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "shared/host/link_keys.h"

using SymbolMap = std::unordered_map<std::string, int32_t>;

struct LinkResult {
    // IllegalSymbol: a module symbol outside the code block.
    enum class Status { Linked, UnableToRun, IllegalSymbol, MissingSymbol };
    Status status = Status::UnableToRun;
    uint8_t* code = nullptr;  // the code block; its first byte is the entry
    uint32_t codeSize = 0;
    std::string missingSymbol;  // the name as the module writes it
};

// Every symbol a runtime object enumerates (nextSym, symValue), keyed by link key.
template <class RuntimeObject>
SymbolMap collectSymbols(RuntimeObject& runtime) {
    SymbolMap symbols;
    while (const char* sig = runtime.nextSym()) symbols[linkKey(sig)] = runtime.symValue(sig);
    return symbols;
}

// Main's runtime symbols keyed by link key, from its command table.
SymbolMap collectRuntimeSymbols();

// Links the module bytes against the runtime symbols. Every count, name and
// field is checked against the bytes that remain, so a damaged module gives
// UnableToRun and never a read outside the resource or the code block.
LinkResult linkModule(const std::vector<uint8_t>& module, const SymbolMap& runtimeSymbols);
