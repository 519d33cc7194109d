#pragma once
// Whole-file helpers and the path of the running executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A read-only descriptor of a regular file, opened without blocking so that a
// FIFO or a device never hangs the caller; -1 for anything else.
int openRegularFile(const std::string& path);

// The whole of a regular file of at most maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool executable = false);

// Absolute path of the running program's executable file.
std::string executablePath();

}  // namespace host
