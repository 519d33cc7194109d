/*
 * Narrows the base file helpers to non-empty files: an empty one counts as a failure, and its
 * descriptor is closed here, so a caller owns only a descriptor that is not negative.
 */
#include "hostlayer/audio/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "hostlayer/base/files.h"

namespace host::audio {

int openRegularFile(const std::string& path) {
    int fd = host::openRegularFile(path);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_size == 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    auto contents = host::readWholeFile(path, maxBytes);
    if (!contents || contents->empty()) return false;
    bytes = std::move(*contents);
    return true;
}

}  // namespace host::audio
