#pragma once
// Whole-file helpers and the path of the running executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool executable = false);

// Absolute path of the running program's executable file.
std::string executablePath();

}  // namespace host
