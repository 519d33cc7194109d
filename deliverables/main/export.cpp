// The shared library is the whole runtime; exports.map keeps runtimeGetRuntime
// as its only export.
#include "runtime/core/host/main_runtime_interface.h"

namespace {
[[maybe_unused]] MainRuntime* (*const keepExport)() = runtimeGetRuntime;
}
