#include "shared/lang/language_hooks.h"

#include <cstdlib>

LanguageHooks languageHooks;

void languageError(const char* message) {
    if (languageHooks.raise) languageHooks.raise(message);
    std::abort();  // a runtime without an error path
}
