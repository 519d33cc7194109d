// What each module of Main registers, checked against tests/data's list:
// compiled code and development hosts see these signatures, in this order.
#include <gtest/gtest.h>

#include "runtime/core/host/runtime_interface.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/run/run_step.h"
#include "tests/support/signature_list.h"

namespace {

// Main's modules in the order runtime_link calls them.
const std::pair<const char*, Registrar> kModules[] = {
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

const SignatureList& mainList() {
    static const SignatureList list = readSignatureList(KORVO_SOURCE_DIR "/tests/data/main_signatures.txt");
    return list;
}

TEST(MainSignatures, EachModuleRegistersItsListInOrder) {
    const SignatureList& list = mainList();
    ASSERT_EQ(list.size(), std::size(kModules));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [name, link] = kModules[i];
        ASSERT_EQ(list[i].first, name);
        EXPECT_EQ(registeredSignatures(link), list[i].second) << name;
    }
    EXPECT_EQ(registeredSignatures(runtime_link), allSignatures(list));
}

// No two commands share a link key, and the table that programs are linked
// against holds every listed signature and no other.
TEST(MainSignatures, OneLinkKeyPerCommandAndTheTableHoldsTheList) {
    EXPECT_EQ(sharedLinkKeys(mainList()), std::vector<std::string>{});
    const std::vector<std::string> all = allSignatures(mainList());
    EXPECT_EQ(tableSignatures(*runtimeGetRuntime()), std::set<std::string>(all.begin(), all.end()));
}

}  // namespace
