#pragma once
// The answers to SystemProperty that come from the host: the processor, the
// program's folder, the system's shared-data, library and temporary folders.
// Folders use "/" and end with one.
#include <string>

namespace host {

// The value of a property named in lower case; the empty text for a name
// the host has no answer to (the version names of the original platform
// among them).
std::string systemProperty(const std::string& lowerName);

}  // namespace host
