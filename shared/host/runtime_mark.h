#pragma once
// The section that marks an executable as a runtime which carries a program
// module (both process entries define it); stamp takes no other executable.
#define KORVO_RUNTIME_MARK_SECTION ".korvo.runtime"

// The mark's text: this and the runtime's name, "main" or "launcher", by
// which stamp checks a module's names against the runtime it goes into. A
// mark of an earlier build is this text alone.
#define KORVO_RUNTIME_MARK_TEXT "Korvo Basic runtime"
