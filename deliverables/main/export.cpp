// The shared library is the whole runtime; exports.map keeps runtimeGetRuntime
// as its only export.
#include "runtime/core/host/runtime_interface.h"

namespace {
[[maybe_unused]] Runtime* (*const keepExport)() = runtimeGetRuntime;
}
