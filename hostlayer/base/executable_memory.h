#pragma once
// Memory that may hold and run machine code.
#include <cstddef>

namespace host {

// Readable, writable and executable memory of at least `size` bytes, zeroed;
// null when the system refuses. It is never given back.
void* allocateExecutableMemory(size_t size);

}  // namespace host
