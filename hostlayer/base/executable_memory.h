#pragma once
// Memory that may hold and run machine code.
#include <cstddef>
#include <cstdint>

namespace host {

// Readable, writable and executable memory of at least `size` bytes, zeroed;
// null when the system refuses. It is never given back.
void* allocateExecutableMemory(size_t size);

// Whether an address lies in memory that allocateExecutableMemory gave out.
// Safe to call from a signal handler.
bool inExecutableMemory(uintptr_t address);

}  // namespace host
