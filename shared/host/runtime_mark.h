#pragma once
// The section that marks an executable as a runtime which carries a program
// module (both process entries define it); stamp takes no other executable.
#define KORVO_RUNTIME_MARK_SECTION ".korvo.runtime"
