#pragma once
// The program module that stamping appended to the running executable.
#include <cstdint>
#include <optional>
#include <vector>

// Resource RCDATA 1111 of the running executable; nullopt when it has none.
std::optional<std::vector<uint8_t>> ownProgramModule();
