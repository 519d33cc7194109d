#pragma once
// Opening sound files: only regular files are read, so that a FIFO or a
// device never blocks or floods a load.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::audio {

// A read-only descriptor of a non-empty regular file; -1 otherwise.
int openRegularFile(const std::string& path);

// The whole of a non-empty regular file of at most maxBytes; false otherwise.
bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace host::audio
