/*
 * Resolves a program name to an executable file, starts it with posix_spawn and leaves a detached
 * thread to collect its exit status. The public start functions share that path: they resolve the
 * name first, return false if nothing is found, then build an argument vector and spawn. The
 * variant with pipes adds file actions that connect the child's standard streams. Splitting a
 * parameter text into arguments is a separate step that callers perform themselves.
 */
#include "hostlayer/base/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace host {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st;
    // The regular-file test is needed because a folder with search permission also passes access
    // with X_OK.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool existsHere(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

// The file that runs for `program` as named, or empty when there is none.
std::string findProgram(const std::string& program) {
    if (program.empty()) return std::string();
    // A name with a slash, or one that exists in the current folder, is settled here: if it is not
    // executable the result is empty and PATH is not searched.
    if (program.find('/') != std::string::npos || existsHere(program))
        return isExecutableFile(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = dirs.find(':', start);
        // With PATH "/a::/b" the entries come out as "/a", "" and "/b"; the last one has no colon
        // after it and runs to the end of the string.
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry stands for the current folder.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) return std::string();
        start = colon + 1;
    }
}

bool endsWithExe(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return end == ".exe";
}

// The file that runs for `program`; programs written for the original
// platform name executables with ".exe", which the file here lacks.
std::string resolveProgram(const std::string& program) {
    std::string file = findProgram(program);
    // The name as given wins; only when it finds nothing is the ending cut, so "Tool.EXE" then
    // looks for "Tool" with its case unchanged.
    if (file.empty() && endsWithExe(program)) file = findProgram(program.substr(0, program.size() - 4));
    return file;
}

// Without a wait, an ended child would stay a zombie for as long as this process runs. The pid is
// captured by value because the thread outlives the caller's frame, and the exit status is
// discarded.
void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool spawn(const std::string& file, const std::vector<std::string>& argv,
           const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> args;
    // posix_spawn takes non-const char pointers, so the arguments are copied. The pointers in args
    // lead into these strings, which must stay unchanged until the spawn call returns.
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);

    // The child starts with every signal at its default action and none
    // blocked, whatever the runtime ignores or blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // The two signal sets have no effect unless these flags select them.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid;
    const int rc = ::posix_spawn(&pid, file.c_str(), actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    // On failure there is no child and pid holds nothing usable, so the reaper must not be
    // started.
    if (rc != 0) return false;
    reapInBackground(pid);
    return true;
}

}  // namespace

std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = text.size();
    for (;;) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        // Trailing blanks end the list here without adding an empty argument.
        if (i >= n) return args;
        std::string arg;
        bool quoted = false;
        // Blanks end an argument only outside quotes; a quote that is never closed runs to the end
        // of the text.
        while (i < n && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
            if (text[i] == '\\') {
                size_t slashes = 0;
                while (i < n && text[i] == '\\') ++slashes, ++i;
                if (i < n && text[i] == '"') {
                    // Only the backslashes are consumed when their count is even, and the quote is
                    // left for the next turn, which toggles grouping. Two backslashes and a quote
                    // thus give one backslash and a toggle; three and a quote give one backslash
                    // and a literal quote.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (text[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                arg += text[i++];
            }
        }
        // Pushed even when empty, so a bare pair of quotes yields an empty argument.
        args.push_back(arg);
    }
}

bool isExecutableProgram(const std::string& program) {
    return !resolveProgram(program).empty();
}

bool startProgram(const std::string& program, const std::vector<std::string>& args) {
    const std::string file = resolveProgram(program);
    if (file.empty()) return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(file, argv);
}

bool startProgramWithPipes(const std::string& program, const std::vector<std::string>& args, ChildPipes& pipes) {
    const std::string file = resolveProgram(program);
    if (file.empty()) return false;
    int output[2], input[2];
    // Close-on-exec removes the original descriptors from the child, while the dup2 copies on 0, 1
    // and 2 survive. If the child kept the write end of its own input, it would never see that
    // input end.
    if (::pipe2(output, O_CLOEXEC) != 0) return false;
    if (::pipe2(input, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const bool started = spawn(file, argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends close here, so that its exit shows as the end of the
    // output pipe and a write to its input fails instead of blocking.
    ::close(input[0]);
    ::close(output[1]);
    if (!started) {
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }
    // Filled in only on success; from here the caller owns both descriptors and has to close them.
    pipes.output = output[0];
    pipes.input = input[1];
    return true;
}

bool openWithDesktop(const std::string& target) {
    const std::string opener = resolveProgram("xdg-open");
    if (opener.empty()) return false;
    return spawn(opener, {"xdg-open", target});
}

}  // namespace host
