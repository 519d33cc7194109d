// The language support module: first created, last destroyed. It offers the
// built-in type descriptors and every internal entry point of strings,
// arrays, typed objects, data statements and numeric routines, and resets and
// reclaims the per-run state of strings and typed objects.
#include <string>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/string_entries.h"
#include "runtime/core/run/modules.h"
#include "shared/lang/arrays.h"
#include "shared/lang/data_statements.h"
#include "shared/lang/language_hooks.h"
#include "shared/lang/numeric_entries.h"
#include "shared/lang/runtime_stats.h"
#include "shared/lang/type_descriptors.h"
#include "shared/lang/typed_objects.h"
#include "shared/run/host_services.h"

namespace {

void runtimeStats() {
    activeHost->debugLog(("Active strings :" + std::to_string(krstr_pool::liveCount())).c_str());
    activeHost->debugLog(("Active objects :" + std::to_string(typed_objects::createdCount())).c_str());
    activeHost->debugLog(("Unreleased objs:" + std::to_string(typed_objects::unreleasedCount())).c_str());
}

void releaseKrStr(void* s) {
    krStr::free(static_cast<krStr*>(s));
}

void* makeKrStr(const std::string& text) {
    return krStr::make(text);
}

std::string krStrText(const void* s) {
    return s ? static_cast<const krStr*>(s)->text : std::string();
}

}  // namespace

bool basic_create() {
    languageHooks.raise = runtimePanic;
    languageHooks.releaseString = releaseKrStr;
    languageHooks.makeString = makeKrStr;
    languageHooks.stringText = krStrText;
    typed_objects::reset();
    krstr_pool::reset();
    return true;
}

void basic_destroy() {
    krstr_pool::reclaim();
    typed_objects::clearHandles();
}

void basic_link(SymbolAdder add) {
    registerTypeDescriptors(add);
    registerStringEntries(add);
    registerArrayEntries(add);
    registerObjectEntries(add, true);
    registerDataEntries(add);
    registerNumericEntries(add);
    registerRuntimeStats<runtimeStats>(add);
}
