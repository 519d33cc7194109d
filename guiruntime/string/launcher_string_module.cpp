// The string module makes the shared strings before the program runs; they
// live until the process ends.
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/krstring.h"

namespace {

class KRStringModule final : public KRModule {
public:
    KRStringModule() { init("KRString", nullptr, nullptr); }
    bool startup() override {
        KRString::makeShared();
        return true;
    }
};

}  // namespace

KRModule& stringModule() {
    static KRStringModule module;
    return module;
}
