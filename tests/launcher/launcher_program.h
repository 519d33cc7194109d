#pragma once
// Runs a Launcher test program (tests/launcher_modules/NAME.c stamped into
// build/bin/launcher) as a process.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

inline ProcessResult runLauncherProgram(const std::string& name, const std::vector<std::string>& args = {},
                                        const ProcessOptions& options = {}) {
    std::vector<std::string> argv{modulePath(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, options);
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A loopback port of the socket type (SOCK_STREAM, SOCK_DGRAM) that nothing
// uses now.
inline int freeLoopbackPort(int type) {
    const int s = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}
