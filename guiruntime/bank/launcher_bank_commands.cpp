// Launcher's binding of the bank commands: every handle is checked, and every
// offset, width and count must lie inside the bank, so a program can never
// reach memory outside it.
#include "guiruntime/bank/launcher_bank.h"
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/stream/launcher_stream.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/bank/bank_commands.h"

namespace {

struct LauncherBanks {
    using Text = LauncherText;
    using Bank = KRBank;
    using Stream = KRStream;
    static constexpr bool kHandlesFirst = true;

    static int create(int size) { return handleOf(new KRBank(size < 0 ? 0 : size)); }
    static void free(int handle) {
        if (handle) KRObject::release(bank(handle));
    }
    static KRBank* bank(int handle) { return castHandle<KRBank>(handle, "Bank"); }
    static char* bytes(KRBank* b, int offset, int count) {
        if (!b->holds(offset, count)) raiseError("Offset out of range");
        return b->data() + offset;
    }
    static KRStream* stream(int handle) { return castStream(handle, "Stream"); }
};

}  // namespace

void registerBankCommands(SymbolAdder add) {
    BankCommands<LauncherBanks>::link(add);
}
