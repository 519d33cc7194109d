#pragma once
// The program's output held back in buffers: its open files and C's streams.

// Writes it all out, so that a message that follows on stderr (a runtime
// error's, as the program ends) stands after what the program wrote before.
void flushProgramOutput();
