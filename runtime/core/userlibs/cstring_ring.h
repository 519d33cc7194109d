#pragma once
// The C texts handed to user-library functions: a ring of 256 heap buffers
// reused in turn, so a text stays valid until 256 further conversions. The
// buffers are kept from run to run.
#include <string>

namespace cstring_ring {

// Copies the text into the next buffer of the ring and returns that buffer.
const char* store(const std::string& text);

}  // namespace cstring_ring
