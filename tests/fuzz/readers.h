#pragma once
// The readers of untrusted input that the fuzz driver exercises, each with
// where its seed files come from.
#include <cstdint>
#include <string>
#include <vector>

struct FuzzReader {
    const char* name;
    // Folders searched (recursively) for seeds, and the file extensions that
    // count, lower case with the dot.
    std::vector<std::string> seedFolders;
    std::vector<std::string> extensions;
    // Reads one input, written to `path` (which keeps the seed's extension).
    void (*read)(const std::string& path, const std::vector<uint8_t>& bytes);
    // Most inputs in one run; 0 for no limit.
    int maxInputs = 0;
    // Seeds of at most this many bytes are also read cut at every length.
    size_t prefixesUpTo = 0;
    // Writes seeds of its own into `folder`, an empty folder that the
    // driver searches beside seedFolders and removes when the reader is done.
    void (*writeSeeds)(const std::string& folder) = nullptr;
};

// Every reader; program modules are seeded from `moduleFolder`.
std::vector<FuzzReader> fuzzReaders(const std::string& moduleFolder);
