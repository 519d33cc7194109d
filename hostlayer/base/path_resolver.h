#pragma once
// Every file name a program gives goes through here. Programs written for a
// case-blind file system name files with "\" and in any case, so "\" becomes
// "/" and, when the exact path is missing, each component is matched against
// its folder's entries without regard to case.
#include <string>

namespace host {

// The path to use for a program's file name. Components that match nothing
// are kept as given, so a name for a file still to be made resolves to its
// folder's real spelling followed by the new name.
std::string resolvePath(const std::string& name);

}  // namespace host
