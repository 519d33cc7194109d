#pragma once
#include <string>

// The name under which a module refers to a registered signature:
// "_krStrLoad" -> "__krStrLoad", "%MilliSecs" -> "_fmillisecs".
std::string linkKey(const char* signature);
