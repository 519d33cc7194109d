#pragma once
// Whole-file helpers and the path of the running executable.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class OpenFor {
    Reading,   // the file must exist
    Writing,   // created with createMode (less the umask), or emptied
    Updating,  // reading and writing; the file must exist, nothing is cut
};

// A descriptor of a regular file, or -1 when the path names anything else.
// The open never blocks, so that a FIFO or a device cannot hang the caller,
// and nothing is created or emptied unless it is a regular file.
int openRegularFile(const std::string& path, OpenFor access = OpenFor::Reading, mode_t createMode = 0666);

// The open of a program's file stream: as openRegularFile, except that
// writing also takes what accepts bytes without blocking at the open (a FIFO
// or pipe with a reader, /dev/stdout, /dev/null), which is not emptied. A
// path naming a descriptor of the process ("/dev/stdout", "/dev/fd/N",
// "/proc/self/fd/N") that is a regular file gives a copy of that descriptor,
// at its offset and not emptied, as the shell's redirection left it; read
// from, one that is a pipe, a socket or a character device (a terminal,
// /dev/null) gives a copy too. A FIFO named by its own path stays refused.
int openFileStream(const std::string& path, OpenFor access);

// The most bytes that a loader of a program's pictures, models or levels
// reads into memory: a larger file does not load.
constexpr size_t kMaxLoadedFileBytes = size_t{256} << 20;

// The whole of a regular file of at most maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool executable = false);

// Absolute path of the running program's executable file.
std::string executablePath();

}  // namespace host
