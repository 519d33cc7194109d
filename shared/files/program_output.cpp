/*
 * Flushes the open file buffers first, then every C output stream.
 */
#include "shared/files/program_output.h"

#include <cstdio>

#include "shared/files/file_buffer.h"

void flushProgramOutput() {
    FileBuffer::flushAll();
    std::fflush(nullptr);
}
