// What each module of Main registers, checked against tests/data's list:
// compiled code and development hosts see these signatures, in this order.
#include <gtest/gtest.h>

#include "runtime/core/host/main_runtime_interface.h"
#include "runtime/core/run/main_run_step.h"
#include "runtime/core/run/modules.h"
#include "tests/support/signature_list.h"

namespace {

// Main's modules in the order runtime_link calls them.
const NamedRegistrar kModules[] = {
    {"core", core_link},
    {"basic", basic_link},
    {"math", math_link},
    {"string", string_link},
    {"stream", stream_link},
    {"sockets", sockets_link},
    {"filesystem", filesystem_link},
    {"bank", bank_link},
    {"graphics", graphics_link},
    {"input", input_link},
    {"audio", audio_link},
    {"multiplay", multiplay_link},
    {"korvo3d", korvo3d_link},
    {"userlibs", userlibs_link},
};

const char* const kList = KORVO_SOURCE_DIR "/tests/data/main_signatures.txt";

TEST(MainSignatures, EachModuleRegistersItsListInOrder) {
    expectRegistrationsAsListed(readSignatureList(kList), kModules, runtime_link);
}

TEST(MainSignatures, OneLinkKeyPerCommandAndTheTableHoldsTheList) {
    expectOneLinkKeyPerCommand(readSignatureList(kList), *runtimeGetRuntime());
}

}  // namespace
