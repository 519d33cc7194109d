/*
 * Maps signatures to 32-bit addresses and lists them through next(), which takes an empty table as
 * the start of a new enumeration.
 */
#include "shared/host/command_table.h"

void CommandTable::add(const char* signature, void* address) {
    table_[signature] = static_cast<int>(reinterpret_cast<intptr_t>(address));
}

const char* CommandTable::next() {
    if (table_.empty()) {
        registrar_(adder_);
        pos_ = table_.begin();
    }
    if (pos_ == table_.end()) {
        table_.clear();
        return nullptr;
    }
    // The key views the registered text itself, so this pointer does not depend on the table's
    // life.
    const char* sig = pos_->first.data();
    ++pos_;
    return sig;
}

int CommandTable::value(const char* signature) const {
    auto it = table_.find(signature);
    return it == table_.end() ? -1 : it->second;
}

void CommandTable::clear() {
    table_.clear();
}
