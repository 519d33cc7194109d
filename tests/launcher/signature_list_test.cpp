// What each group of Launcher's commands registers, checked against
// tests/data's list: compiled code and development hosts see these
// signatures, in this order.
#include <gtest/gtest.h>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/host/launcher_runtime_interface.h"
#include "guiruntime/host/link_all.h"
#include "guiruntime/input/k2d_input.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "tests/support/signature_list.h"

namespace {

// Launcher's registrars in the order linkAll calls them.
const NamedRegistrar kGroups[] = {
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

const char* const kList = KORVO_SOURCE_DIR "/tests/data/launcher_signatures.txt";

TEST(LauncherSignatures, EachGroupRegistersItsListInOrder) {
    expectRegistrationsAsListed(readSignatureList(kList), kGroups, linkAll);
}

TEST(LauncherSignatures, OneLinkKeyPerCommandAndTheTableHoldsTheList) {
    expectOneLinkKeyPerCommand(readSignatureList(kList), *runtimeGetRuntime());
}

}  // namespace
