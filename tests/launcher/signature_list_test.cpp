// What each group of Launcher's commands registers, checked against
// tests/data's list: compiled code and development hosts see these
// signatures, in this order.
#include <gtest/gtest.h>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/host/link_all.h"
#include "guiruntime/host/runtime_interface.h"
#include "guiruntime/input/k2d_input.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/run/system_commands.h"
#include "tests/support/signature_list.h"

namespace {

// Launcher's registrars in the order linkAll calls them.
const std::pair<const char*, Registrar> kGroups[] = {
    {"language", language_link},
    {"system", system_link},
    {"gui_requesters", registerGuiRequesterCommands},
    {"gadgets", registerGadgetCommands},
    {"windows", registerWindowCommands},
    {"menus", registerMenuCommands},
    {"controls", registerControlCommands},
    {"k2d_input", registerK2DInputCommands},
    {"k2d", k2d_link},
};

const SignatureList& launcherList() {
    static const SignatureList list = readSignatureList(KORVO_SOURCE_DIR "/tests/data/launcher_signatures.txt");
    return list;
}

TEST(LauncherSignatures, EachGroupRegistersItsListInOrder) {
    const SignatureList& list = launcherList();
    ASSERT_EQ(list.size(), std::size(kGroups));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [name, link] = kGroups[i];
        ASSERT_EQ(list[i].first, name);
        EXPECT_EQ(registeredSignatures(link), list[i].second) << name;
    }
    EXPECT_EQ(registeredSignatures(linkAll), allSignatures(list));
}

// No two commands share a link key, and the table that programs are linked
// against holds every listed signature and no other.
TEST(LauncherSignatures, OneLinkKeyPerCommandAndTheTableHoldsTheList) {
    EXPECT_EQ(sharedLinkKeys(launcherList()), std::vector<std::string>{});
    const std::vector<std::string> all = allSignatures(launcherList());
    EXPECT_EQ(tableSignatures(*runtimeGetRuntime()), std::set<std::string>(all.begin(), all.end()));
}

}  // namespace
