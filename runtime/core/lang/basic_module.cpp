// The language support module: first created, last destroyed. It resets and
// reclaims the per-run state of strings.
#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/string_entries.h"
#include "runtime/core/run/modules.h"

bool basic_create() {
    krstr_pool::reset();
    return true;
}

void basic_destroy() {
    krstr_pool::reclaim();
}

void basic_link(SymbolAdder add) {
    registerStringEntries(add);
}
