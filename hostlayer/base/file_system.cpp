/*
 * Carries out folder and file operations on names that are first turned into paths by resolvePath.
 * Failures come back as false, 0 or an empty string rather than as exceptions raised here. Listing
 * is shared: listFolder returns the sorted names, and fileSize searches the same order when its
 * argument is a pattern, so the match it picks does not depend on how the file system stores
 * entries. Copying opens both ends through openRegularFile and moves the bytes with plain reads
 * and writes.
 */
#include "hostlayer/base/file_system.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"

namespace host {
namespace {

// The names of a folder, "." and ".." first, the rest in byte order.
bool listNames(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* e = ::readdir(dir)) names.push_back(e->d_name);
    ::closedir(dir);
    // Ranks put "." and ".." ahead of names such as "!a", which byte order alone would place
    // before them.
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a < b;
    });
    return true;
}

// Stops at one character so that the root "/" survives.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool copyContents(int from, int to) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // write may accept fewer bytes than asked, so the loop continues from done until the whole
        // block is out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

bool createDir(const std::string& name) {
    return ::mkdir(resolvePath(name).c_str(), 0777) == 0;
}

bool deleteDir(const std::string& name) {
    return ::rmdir(resolvePath(name).c_str()) == 0;
}

bool deleteFile(const std::string& name) {
    const std::string path = resolvePath(name);
    struct stat st;
    // Folders are for DeleteDir.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool copyFile(const std::string& source, const std::string& target, bool writableCopy) {
    const std::string from = resolvePath(source);
    const std::string to = resolvePath(target);
    int in = openRegularFile(from);
    if (in < 0) return false;
    struct stat src;
    if (::fstat(in, &src) != 0) {
        ::close(in);
        return false;
    }
    // Truncating the target first would empty a source that is the same file.
    struct stat dst;
    if (::stat(to.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
        ::close(in);
        return true;
    }
    // Opening for writing empties an existing target, so the source is opened and compared before
    // this. The mode counts only when the file is created, and the umask still reduces it.
    int out = openRegularFile(to, OpenFor::Writing, src.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyContents(in, out);
    // fchmod ignores the umask and also changes a target that already existed: a source with 0444
    // gives a copy with 0644.
    if (ok && writableCopy) ok = ::fchmod(out, (src.st_mode & 0777) | S_IWUSR) == 0;
    ::close(in);
    // close stands first so that the descriptor is released even after a failed copy, and because
    // it can report a late write error. A failed copy leaves the partly written target in place.
    return ::close(out) == 0 && ok;
}

bool setCurrentDir(const std::string& name) {
    return ::chdir(resolvePath(name).c_str()) == 0;
}

std::string currentDir() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "";
    std::string dir = buf;
    // The root already ends with a slash and does not get a second one.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

int fileSize(const std::string& name) {
    std::string path = resolvePath(name);
    struct stat st;
    // The name is tried literally first, so an existing file with * in its name is not treated as
    // a pattern.
    if (::stat(path.c_str(), &st) != 0) {
        // A pattern: the first match in listing order counts.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
        if (pattern.find_first_of("*?") == std::string::npos) return 0;
        std::vector<std::string> names;
        if (!listNames(folder, names)) return 0;
        // Case is ignored. The pattern "*" matches "." first, and since that is a folder the
        // answer is 0.
        auto match = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return ::fnmatch(pattern.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
        });
        if (match == names.end()) return 0;
        path = (slash == std::string::npos ? "" : folder) + *match;
        if (::stat(path.c_str(), &st) != 0) return 0;
    }
    if (S_ISDIR(st.st_mode)) return 0;
    // Only the low 32 bits are kept, so a file of 3 GiB gives -1073741824.
    return static_cast<int>(static_cast<uint32_t>(st.st_size));
}

int fileType(const std::string& name) {
    struct stat st;
    // stat follows links: a link to a file answers 1, and a link whose target is gone answers 0.
    if (::stat(resolvePath(name).c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return 2;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

bool listFolder(const std::string& name, std::vector<std::string>& names) {
    const std::string folder = withoutTrailingSlashes(resolvePath(name));
    // An empty path stands for the working folder, since opendir fails on an empty string.
    return listNames(folder.empty() ? std::string(".") : folder, names);
}

}  // namespace host
