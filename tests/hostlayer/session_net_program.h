#pragma once
// One machine of a game as a program of its own (tests/modules/net_peer.c,
// scenario 1 unless `scenario` gives the lines after the host's address):
// role 0 hosts "Arena" with players h1 and h2, another role joins the game
// at `hostAddress` with player j<role>; it reports the session's events,
// and touches a file when it is host or its session lost. A test stops,
// continues or kills it as a user's machine may be.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "hostlayer/net/session_settings.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/net_peer_spawn.h"
#include "tests/support/process_runner.h"

namespace session_test {

class NetProgram {
public:
    NetProgram(const host::net::SessionSettings& settings, int role, uint32_t hostAddress,
               const std::vector<std::string>& scenario = {"1"}) {
        dir_ = makeTempDir() + "/machine";
        ::mkdir(dir_.c_str(), 0755);
        // Scenario 1 runs for two minutes; the test ends it long before.
        std::ofstream params(dir_ + "/params.txt");
        params << role << "\r\n4\r\n" << dotted(hostAddress) << "\r\n";
        for (const std::string& line : scenario) params << line << "\r\n";
        params.close();
        pid_ = spawnNetPeer(dir_, dotted(settings.localAddress), settings.enumerationPort, settings.peerTimeoutMs);
    }
    ~NetProgram() { kill(); }
    NetProgram(const NetProgram&) = delete;
    NetProgram& operator=(const NetProgram&) = delete;

    bool running() const { return pid_ > 0; }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Whether the program ended within `ms` (its report is then written).
    bool ended(int ms) {
        for (int waited = 0; pid_ > 0 && waited < ms; waited += 20) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            ::usleep(20000);
        }
        return pid_ <= 0;
    }
    // Whether its program has heard that it is host (102) or that its
    // session is lost (200).
    bool heard(int event) const { return exists(dir_ + "/event" + std::to_string(event)); }
    // Whether the file `name`, beside its params.txt, is there; and making it.
    bool touched(const std::string& name) const { return exists(dir_ + "/" + name); }
    void touch(const std::string& name) const { std::ofstream(dir_ + "/" + name).put('\n'); }
    // The lines of its report, once it has ended.
    std::vector<std::string> report() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ + "/report.txt");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
};

}  // namespace session_test
