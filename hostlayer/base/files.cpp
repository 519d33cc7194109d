#include "hostlayer/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace host {

namespace {

int openWithoutBlocking(const std::string& path, OpenFor access, mode_t createMode, bool onlyRegular) {
    int flags = O_NONBLOCK | O_CLOEXEC;
    switch (access) {
    case OpenFor::Reading: flags |= O_RDONLY; break;
    case OpenFor::Writing: flags |= O_WRONLY | O_CREAT; break;
    case OpenFor::Updating: flags |= O_RDWR; break;
    }
    int fd = ::open(path.c_str(), flags, createMode);
    if (fd < 0) return -1;
    struct stat st;
    // Emptied only once it is known to be a regular file: O_TRUNC would
    // act before the check.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if ((!regular && (onlyRegular || access != OpenFor::Writing)) ||
        (regular && access == OpenFor::Writing && st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

int openRegularFile(const std::string& path, OpenFor access, mode_t createMode) {
    return openWithoutBlocking(path, access, createMode, true);
}

int openFileStream(const std::string& path, OpenFor access) {
    return openWithoutBlocking(path, access, 0666, false);
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxBytes) {
    int fd = openRegularFile(path);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return bytes;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool executable) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0755 : 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string executablePath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = 0;
    return buf;
}

}  // namespace host
