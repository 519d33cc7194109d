// The shared language support (arrays, typed objects, data statements)
// over Launcher's strings and runtime-error path.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/lang/temp_strings.h"
#include "guiruntime/string/krstring.h"
#include "shared/lang/language_hooks.h"
#include "shared/lang/typed_objects.h"

namespace {

void raise(const char* message) {
    raiseError("%s", message);
}

void releaseString(void* s) {
    KRObject::release(static_cast<KRString*>(s));
}

// Data reads push their string results, as every string result is pushed.
void* makeString(const std::string& text) {
    return pushTemp(KRString::make(text));
}

std::string stringText(const void* s) {
    return s ? static_cast<const KRString*>(s)->str() : std::string();
}

}  // namespace

void startLanguageSupport() {
    languageHooks.raise = raise;
    languageHooks.releaseString = releaseString;
    languageHooks.makeString = makeString;
    languageHooks.stringText = stringText;
    typed_objects::reset();
}
