// Main's binding of the bank commands: banks live in the module's set, and
// bad handles and ranges are runtime errors only while the debug flag is set;
// otherwise the command does nothing.
#include <cstdint>

#include "runtime/core/bank/main_bank.h"
#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/stream/main_stream.h"
#include "shared/bank/bank_commands.h"
#include "shared/handles/handle_registry.h"

namespace {

HandleRegistry<krBank> bankSet;

struct MainBanks {
    using Text = MainText;
    using Bank = krBank;
    using Stream = krStream;
    static constexpr bool kHandlesFirst = false;

    static int create(int size) {
        auto* b = new krBank(size);
        bankSet.insert(b);
        return static_cast<int>(reinterpret_cast<uintptr_t>(b));
    }

    static void free(int handle) {
        if (krBank* b = bankSet.find(handle)) {
            bankSet.erase(b);
            delete b;
        }
    }

    static krBank* bank(int handle) {
        return bankSet.check(handle, "krBank does not exist");
    }

    static char* bytes(krBank* b, int offset, int count) {
        if (b->holds(offset, count)) return b->data() + offset;
        if (debugMode) runtimePanic("Offset out of range");
        return nullptr;
    }

    static krStream* stream(int handle) { return checkStream(handle); }
};

}  // namespace

bool bank_create() {
    return true;
}

void bank_destroy() {
    bankSet.freeAll();
}

void bank_link(SymbolAdder add) {
    BankCommands<MainBanks>::link(add);
}
