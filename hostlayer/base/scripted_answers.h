#pragma once
// Answers that tests give dialogs through the environment: a variable holds a
// comma-separated list, each dialog takes the next entry and the last entry
// answers every dialog after it. A new value starts again at its first entry.
#include <optional>
#include <string>

namespace host {

// The next entry of `variable`'s list; nullopt while it is unset or empty.
std::optional<std::string> nextScriptedAnswer(const char* variable);

}  // namespace host
