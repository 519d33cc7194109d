#include "hostlayer/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>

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

// The descriptor of this process that the path names ("/dev/stdout",
// "/dev/fd/3", "/proc/self/fd/3"), or -1 for any other path.
int ownDescriptorNamed(std::string_view path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder)) continue;
        const std::string_view digits = path.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error == std::errc() && end == digits.data() + digits.size()) return fd;
    }
    return -1;
}

// A descriptor that the path would open anew rather than share: a regular
// file, whose offset and append mode the shell's redirection set; and, for
// reading, a pipe, socket or terminal, which its path either cannot open (a
// socket) or opens in a way that reading refuses. Any other kind opens by
// its path as before.
bool sharedWhenNamed(const struct stat& st, OpenFor access) {
    if (S_ISREG(st.st_mode)) return true;
    return access == OpenFor::Reading && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
}

// A copy of a descriptor that the process was given, taken in place of
// opening its path again. For a regular file the path would open it anew at
// offset 0 (and writing would empty it), so output redirected into a file
// with `>` would be overwritten by what the shell writes after it, and with
// `>>` would overwrite what the file held; the copy shares the shell's offset
// and append mode. For reading, standard input that is a pipe or a terminal
// is read where the shell connected it. -1 when the descriptor is of another
// kind or not open for the access asked for.
int duplicateOwnFile(int own, OpenFor access) {
    const int flags = ::fcntl(own, F_GETFL);
    struct stat st;
    if (flags < 0 || ::fstat(own, &st) != 0 || !sharedWhenNamed(st, access)) return -1;
    const int mode = flags & O_ACCMODE;
    if (access == OpenFor::Reading ? mode == O_WRONLY : mode == O_RDONLY) return -1;
    return ::fcntl(own, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

int openRegularFile(const std::string& path, OpenFor access, mode_t createMode) {
    return openWithoutBlocking(path, access, createMode, true);
}

int openFileStream(const std::string& path, OpenFor access) {
    if (const int own = ownDescriptorNamed(path); own >= 0)
        if (const int copy = duplicateOwnFile(own, access); copy >= 0) return copy;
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
