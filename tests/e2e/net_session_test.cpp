// Multiplayer sessions between program processes on the loopback, each
// machine on its own 127.x.y.z address: a host and two joiners greeting each
// other, and machines killed, cut from the host, or stopped past the
// time-out, while the others go on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "tests/e2e/io_test_support.h"
#include "tests/support/checked_spawn.h"
#include "tests/support/core_load.h"
#include "tests/support/net_peer_spawn.h"

using namespace io_test;

extern char** environ;

namespace {

constexpr int kTimeoutMs = 2000;
// For tests in which every machine that is not made to leave must stay while
// floods are read: on a busy computer an emulated machine may get no turn at
// all for longer than kTimeoutMs, and a machine unheard for a time-out is
// dropped (or drops itself) by design.
constexpr int kPatientTimeoutMs = 5000;

// A base of three loopback addresses that no other test run uses now.
std::string addressBase(int test) {
    const int pid = static_cast<int>(getpid());
    return "127." + std::to_string(20 + pid % 200) + "." + std::to_string((pid / 200 + test * 37) % 250 + 1) + ".";
}

// One machine: a net_peer program in a folder of its own.
class Machine {
public:
    Machine(const std::string& dir, const std::string& address, int port, const std::vector<std::string>& params,
            int timeoutMs = kTimeoutMs)
        : dir_(dir) {
        mkdir(dir.c_str(), 0755);
        std::string text;
        for (const std::string& p : params) text += p + "\r\n";
        writeFile(dir + "/params.txt", text);
        pid_ = spawnNetPeer(dir, address, port, timeoutMs, dir + "/stderr.txt");
    }
    ~Machine() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int sig) {
        kill(pid_, sig);
        if (sig == SIGKILL) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit code, or -1 when the program did not end in time (it is then killed).
    int wait(int timeoutMs) {
        if (pid_ <= 0) return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::vector<std::string> report() const { return readReport(dir_); }
    std::string errors() const { return readFile(dir_ + "/stderr.txt"); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    pid_t pid_ = -1;
};

struct Session3 {
    std::string dir = makeTempDir();
    std::vector<std::unique_ptr<Machine>> machines;

    std::string base;  // the machines' addresses: base + "1", "2", ...
    int timeoutMs;     // the machines' time-out

    Session3(int test, int scenario, int count = 3, const std::vector<std::string>& more = {},
             int timeoutMs = kTimeoutMs)
        : base(addressBase(test)), timeoutMs(timeoutMs) {
        const int port = freePort();
        for (int role = 0; role < count; ++role) {
            std::vector<std::string> params = {std::to_string(role), std::to_string(count), base + "1",
                                               std::to_string(scenario)};
            params.insert(params.end(), more.begin(), more.end());
            machines.push_back(std::make_unique<Machine>(dir + "/m" + std::to_string(role),
                                                         base + std::to_string(role + 1), port, params, timeoutMs));
        }
    }
    // Waits until every machine has written its (empty) ready file.
    bool allReady(int timeoutMs) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (const auto& m : machines) {
            struct stat st;
            while (stat((m->dir() + "/ready").c_str(), &st) != 0) {
                if (std::chrono::steady_clock::now() > end) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return true;
    }
    // Stops every machine still running, once each has stopped reading.
    void stopAll() {
        writeFile(dir + "/freeze", "freeze");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (const auto& m : machines) {
            struct stat st;
            while (m->running() && stat((m->dir() + "/frozen").c_str(), &st) != 0 &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        writeFile(dir + "/stop", "stop");
    }
};

// Lines of a report that start with `label=`, without the label.
std::vector<std::string> values(const std::vector<std::string>& report, const std::string& label) {
    std::vector<std::string> found;
    for (const std::string& line : report) {
        if (line.rfind(label + "=", 0) == 0) found.push_back(line.substr(label.size() + 1));
    }
    return found;
}

// The ids of the players a report saw join, by name.
std::map<std::string, std::string> joinedIds(const std::vector<std::string>& report) {
    std::map<std::string, std::string> ids;
    for (const std::string& v : values(report, "joined")) ids[v.substr(v.find(' ') + 1)] = v.substr(0, v.find(' '));
    return ids;
}

// The ids of the players a report saw leave, and those of the host's two
// players (h1, h2), both sorted: a machine that outlived the host saw just
// the host's players go.
std::pair<std::vector<std::string>, std::vector<std::string>> leftAndHostsPlayers(
    const std::vector<std::string>& report) {
    const auto ids = joinedIds(report);
    std::vector<std::string> left = values(report, "left");
    std::vector<std::string> hosts = {ids.at("h1"), ids.at("h2")};
    std::sort(left.begin(), left.end());
    std::sort(hosts.begin(), hosts.end());
    return {left, hosts};
}

size_t indexOf(const std::vector<std::string>& report, const std::string& line) {
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == line) return i;
    }
    return report.size();
}

TEST(NetSession, HostAndTwoJoinersGreetEachOther) {
    Session3 s(0, 0);
    for (auto& m : s.machines) ASSERT_EQ(m->wait(90000), 0) << m->errors();
    std::map<std::string, std::string> ids;  // name -> id, as the host's own players report
    const auto host = s.machines[0]->report();
    const auto j1 = s.machines[1]->report();
    const auto j2 = s.machines[2]->report();
    for (const auto* r : {&host, &j1, &j2}) {
        EXPECT_EQ(values(*r, "all"), std::vector<std::string>{"<all>"});
        EXPECT_EQ(values(*r, "me_valid"), std::vector<std::string>{"1"});
        EXPECT_EQ(values(*r, "me_local"), std::vector<std::string>{"1"});
        EXPECT_EQ(values(*r, "unknown"), std::vector<std::string>{"<unknown>"});
        EXPECT_EQ(values(*r, "sent_all"), std::vector<std::string>{"1"});
        EXPECT_EQ(values(*r, "stopped"), std::vector<std::string>{"1"});
        for (const std::string& v : values(*r, "joined_local")) EXPECT_EQ(v, "0");
    }
    EXPECT_EQ(values(host, "start"), std::vector<std::string>{"2"});
    EXPECT_EQ(values(host, "me_name"), std::vector<std::string>{"h1"});
    EXPECT_EQ(values(host, "sent_long"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(j1, "me_name"), std::vector<std::string>{"j1"});
    EXPECT_EQ(values(j2, "me_name"), std::vector<std::string>{"j2"});
    for (const auto* r : {&j1, &j2}) {
        EXPECT_EQ(values(*r, "wrong_case"), std::vector<std::string>{"0"});
        EXPECT_EQ(values(*r, "start"), std::vector<std::string>{"1"});
        EXPECT_EQ(values(*r, "long_ok"), std::vector<std::string>{"1"});
    }

    // Who saw whom: each sees the others' players, the host's in creation order.
    const auto hostSaw = joinedIds(host);
    EXPECT_EQ(hostSaw.size(), 2u);
    EXPECT_TRUE(hostSaw.count("j1") && hostSaw.count("j2"));
    for (const auto* r : {&j1, &j2}) {
        const auto saw = joinedIds(*r);
        EXPECT_EQ(saw.size(), 3u);
        ASSERT_TRUE(saw.count("h1") && saw.count("h2"));
        EXPECT_LT(indexOf(*r, "joined=" + saw.at("h1") + " h1"), indexOf(*r, "joined=" + saw.at("h2") + " h2"));
    }
    EXPECT_EQ(joinedIds(j1).at("j2"), hostSaw.at("j2"));
    EXPECT_EQ(joinedIds(j2).at("j1"), hostSaw.at("j1"));
    EXPECT_EQ(joinedIds(j1).at("h1"), joinedIds(j2).at("h1"));

    // Messages: to all, from everyone but the reader, each after its sender's announcement.
    for (const auto* r : {&host, &j1, &j2}) {
        const auto saw = joinedIds(*r);
        std::vector<std::string> texts = values(*r, "text");
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected;
        for (const char* name : {"h1", "j1", "j2"}) {
            if (saw.count(name)) expected.push_back(std::string("hello from ") + name);
        }
        EXPECT_EQ(texts, expected);
        for (size_t i = 0; i < r->size(); ++i) {
            if ((*r)[i].rfind("msg=", 0) != 0) continue;
            std::istringstream fields((*r)[i].substr(4));
            std::string type, from, to;
            fields >> type >> from >> to;
            EXPECT_EQ(to, "0");
            bool announced = false;
            for (const auto& [name, id] : saw) {
                if (id == from) announced = indexOf(*r, "joined=" + id + " " + name) < i;
            }
            EXPECT_TRUE(announced) << (*r)[i];
        }
    }
    EXPECT_EQ(values(j1, "msg").size(), 3u);  // two greetings and the long one, sent with type 200
    EXPECT_NE(indexOf(j1, "msg=-56 " + joinedIds(j1).at("h2") + " 0"), j1.size());
}

// Whether one of `paths` appears within a minute, looking every few milliseconds.
bool appearsSoon(const std::vector<std::string>& paths) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        struct stat st;
        for (const std::string& p : paths) {
            if (stat(p.c_str(), &st) == 0) return true;
        }
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool appearsSoon(const std::string& path) {
    return appearsSoon(std::vector<std::string>{path});
}

// Runs three machines until all are set up, does `act` to them, waits
// `settleMs`, then stops the ones still running; their reports come back.
std::vector<std::vector<std::string>> disturbed(int test, const std::function<void(Session3&)>& act, int settleMs) {
    Session3 s(test, 1);
    EXPECT_TRUE(s.allReady(60000));
    act(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    s.stopAll();
    std::vector<std::vector<std::string>> reports;
    for (auto& m : s.machines) {
        m->wait(30000);
        reports.push_back(m->report());
    }
    return reports;
}

TEST(NetSession, KilledJoinerLeavesEverywhere) {
    // The host keeps a member whose connection closed for a time-out, in
    // case it dials again: the others hear of the leave after that.
    auto r = disturbed(1, [](Session3& s) {
        s.machines[2]->signal(SIGKILL);
        for (int m : {0, 1}) EXPECT_TRUE(appearsSoon(s.machines[m]->dir() + "/left1")) << "machine " << m;
    }, 0);
    for (int m : {0, 1}) {
        EXPECT_EQ(values(r[m], "left"), std::vector<std::string>{joinedIds(r[m]).at("j2")});
        EXPECT_TRUE(values(r[m], "event").empty());
    }
}

// A killed host closes its links at once; a stopped one falls silent, so the
// survivors notice it at about the same moment and the first to take over
// can tell the other before that one has noticed by itself.
class HostLoss : public ::testing::TestWithParam<int> {};

TEST_P(HostLoss, MigratesToOneMachine) {
    // Migration takes a round of messages between the survivors after they
    // notice the host is gone: give it a margin for a loaded machine.
    auto r = disturbed(GetParam() == SIGKILL ? 2 : 6, [](Session3& s) {
        s.machines[0]->signal(GetParam());
        if (GetParam() == SIGSTOP) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 2));
            s.machines[0]->signal(SIGKILL);
        }
        // Each hears of the host's two players leaving, one of them that it hosts.
        for (int m : {1, 2}) EXPECT_TRUE(appearsSoon(s.machines[m]->dir() + "/left2")) << "machine " << m;
        EXPECT_TRUE(appearsSoon({s.machines[1]->dir() + "/event102", s.machines[2]->dir() + "/event102"}));
    }, kTimeoutMs);
    int hosts = 0;
    for (int m : {1, 2}) {
        const auto [left, hostsPlayers] = leftAndHostsPlayers(r[m]);
        EXPECT_EQ(left, hostsPlayers);
        const auto events = values(r[m], "event");
        hosts += events == std::vector<std::string>{"102"};
        for (const std::string& e : values(r[m], "event_from")) EXPECT_EQ(e, "-1");
    }
    EXPECT_EQ(hosts, 1);
}

INSTANTIATE_TEST_SUITE_P(NetSession, HostLoss, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const auto& info) { return std::string(info.param == SIGKILL ? "Killed" : "Stopped"); });

TEST(NetSession, StoppedMachineLosesTheSession) {
    auto r = disturbed(3, [](Session3& s) {
        s.machines[2]->signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 2 + 500));
        s.machines[2]->signal(SIGCONT);
        EXPECT_TRUE(appearsSoon(s.machines[2]->dir() + "/event200"));
        for (int m : {0, 1}) EXPECT_TRUE(appearsSoon(s.machines[m]->dir() + "/left1")) << "machine " << m;
    }, 0);
    EXPECT_EQ(values(r[2], "event"), std::vector<std::string>{"200"});
    for (int m : {0, 1}) EXPECT_EQ(values(r[m], "left"), std::vector<std::string>{joinedIds(r[m]).at("j2")});
}

// Shuts down, from outside the program, each connection that process `pid`
// holds from `local` to `peer`; how many there were.
int cutConnections(pid_t pid, const std::string& local, const std::string& peer) {
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) return 0;
    int cut = 0;
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr) {
        if (e->d_name[0] == '.') continue;
        const int fd = static_cast<int>(syscall(SYS_pidfd_getfd, process, atoi(e->d_name), 0));
        if (fd < 0) continue;
        sockaddr_in a{}, b{};
        socklen_t an = sizeof a, bn = sizeof b;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &an) == 0 && a.sin_family == AF_INET &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&b), &bn) == 0 &&
            a.sin_addr.s_addr == inet_addr(local.c_str()) && b.sin_addr.s_addr == inet_addr(peer.c_str())) {
            cut += shutdown(fd, SHUT_RDWR) == 0;
        }
        close(fd);
    }
    if (dir) closedir(dir);
    close(process);
    return cut;
}

// A game of four: a joiner's connection to the host is cut from outside its
// program, and a second later the host is killed. The joiner dialled the
// host again, or follows the others: nobody sees it leave, and exactly one
// machine takes over.
TEST(NetSession, JoinerCutFromTheHostStaysWhenTheHostIsKilled) {
    Session3 s(9, 1, 4);
    ASSERT_TRUE(s.allReady(60000));
    ASSERT_EQ(cutConnections(s.machines[2]->pid(), s.base + "3", s.base + "1"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    s.machines[0]->signal(SIGKILL);
    // The successor's check that everyone follows it takes two time-outs.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 3));
    s.stopAll();
    int hosts = 0;
    for (int m : {1, 2, 3}) {
        s.machines[m]->wait(30000);
        const auto r = s.machines[m]->report();
        const auto [left, hostsPlayers] = leftAndHostsPlayers(r);
        EXPECT_EQ(left, hostsPlayers) << "machine " << m;
        const auto events = values(r, "event");
        hosts += events == std::vector<std::string>{"102"};
        EXPECT_TRUE(events.empty() || events == std::vector<std::string>{"102"}) << "machine " << m;
    }
    EXPECT_EQ(hosts, 1);
}

// Whether a TCP connection between the two dotted addresses is open, as
// the kernel lists it: by either end, or by both.
bool connected(const std::string& a, const std::string& b) {
    auto hex = [](const std::string& dotted) {
        in_addr address{};
        inet_pton(AF_INET, dotted.c_str(), &address);
        char text[9];
        std::snprintf(text, sizeof text, "%08X", address.s_addr);
        return std::string(text);
    };
    const std::string ha = hex(a), hb = hex(b);
    std::istringstream table(readFile("/proc/net/tcp"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const std::string l = local.substr(0, 8), r = remote.substr(0, 8);
        if (state == "01" && ((l == ha && r == hb) || (l == hb && r == ha))) return true;
    }
    return false;
}

// Whether `done` holds within a minute, looking every few milliseconds.
bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

bool appears(const std::string& path) {
    struct stat st;
    return until([&] { return stat(path.c_str(), &st) == 0; });
}

// The last member's program reads nothing for a while after the host filled
// its inbox, so the link to the host is held; then the host freezes. The
// member must count the held link silent and drop it while its program still
// reads nothing, and then believe the other member, who takes over and says
// so, though nothing it reads shows the host gone.
TEST(NetSession, PausedMemberFollowsTheNewHostOfAFrozenOne) {
    Session3 s(10, 2, 3, {}, kPatientTimeoutMs);
    ASSERT_TRUE(s.allReady(60000));
    const std::string host = s.base + "1", paused = s.base + "3";
    writeFile(s.dir + "/pause", "pause");
    ASSERT_TRUE(appears(s.machines[2]->dir() + "/paused"));
    writeFile(s.dir + "/flood", "flood");
    ASSERT_TRUE(appears(s.machines[0]->dir() + "/flooded"));
    // The host has sent the whole flood: the member that reads took it all.
    ASSERT_TRUE(appears(s.machines[1]->dir() + "/filled"));
    ASSERT_TRUE(connected(host, paused));
    s.machines[0]->signal(SIGSTOP);
    EXPECT_TRUE(until([&] { return !connected(host, paused); })) << "the paused member kept the frozen host";
    // Past two time-outs after the new host's word, with a margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(s.timeoutMs * 2 + 1000));
    writeFile(s.dir + "/resume", "resume");
    // The paused member takes what waited: the players' departures are among it.
    EXPECT_TRUE(appears(s.machines[2]->dir() + "/caught_up"));
    s.machines[0]->signal(SIGKILL);
    s.stopAll();
    std::vector<std::vector<std::string>> r;
    for (auto& m : s.machines) {
        m->wait(30000);
        r.push_back(m->report());
    }
    // The held link filled the inbox (8192 events); what waited behind in
    // its socket was read before the host was dropped.
    EXPECT_EQ(values(r[2], "fillers"), std::vector<std::string>{"8300"});
    for (int m : {1, 2}) {
        const auto [left, hostsPlayers] = leftAndHostsPlayers(r[m]);
        EXPECT_EQ(left, hostsPlayers) << "machine " << m;
    }
    EXPECT_EQ(values(r[1], "event"), std::vector<std::string>{"102"}) << testing::PrintToString(r[1]);
    EXPECT_TRUE(values(r[2], "event").empty()) << testing::PrintToString(r[2]);
}

// A member sends another member's player 1250 messages of 32 KB, more than
// waits in the sockets for it, while the other's program reads nothing for a
// while. The receiver gets them all, once and in order; or it alone is told
// that its session is lost and the others see it leave; it never misses a
// message that the sender sent before one that it got.
TEST(NetSession, BusyMemberGetsEveryMessageInOrderOrOneOfTheTwoIsTold) {
    Session3 s(11, 4);
    ASSERT_TRUE(s.allReady(60000));
    auto appears = [](const std::string& path, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        struct stat st;
        while (stat(path.c_str(), &st) != 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    };
    writeFile(s.dir + "/pause", "pause");
    ASSERT_TRUE(appears(s.machines[2]->dir() + "/paused", 60));
    writeFile(s.dir + "/flood", "flood");
    ASSERT_TRUE(appears(s.machines[1]->dir() + "/flooded", 100));
    // Busy a while longer: the machines mend the link or give up on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 3));
    writeFile(s.dir + "/resume", "resume");
    ASSERT_TRUE(appears(s.machines[2]->dir() + "/caught_up", 60));
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 2));
    s.stopAll();
    std::vector<std::vector<std::string>> r;
    for (auto& m : s.machines) {
        m->wait(30000);
        r.push_back(m->report());
    }
    const auto told = [&](int m) { return values(r[m], "event") == std::vector<std::string>{"200"}; };
    const auto sawLeave = [&](int m, const char* name) {
        return values(r[m], "left") == std::vector<std::string>{joinedIds(r[m]).at(name)};
    };
    EXPECT_EQ(values(r[2], "in_order"), std::vector<std::string>{"1"});
    // A receiver that reads nothing costs only its own place, never the sender's.
    EXPECT_FALSE(told(0) || told(1)) << testing::PrintToString(r);
    if (told(2)) {
        EXPECT_TRUE(sawLeave(0, "j2") && sawLeave(1, "j2")) << testing::PrintToString(r);
    } else {
        EXPECT_EQ(values(r[2], "received"), std::vector<std::string>{"1250"}) << testing::PrintToString(r[2]);
        for (int m : {0, 1, 2}) EXPECT_TRUE(values(r[m], "left").empty()) << "machine " << m;
    }
}

// A machine floods the game and leaves while another machine's program reads
// nothing (as while a level loads), so that machine's link to it is held with
// the rest of the flood behind. Once that machine reads on it gets every
// message of the machine that left, and only then its players' departure.
struct Departure {
    const char* name;
    int sender;  // role: 0 the host, 1 a member
    int messages;
    int length;  // bytes of each message's text
    enum { Stops, Killed, Frozen } how;
    int paused = 2;  // role: the last member, or the host
};

void PrintTo(const Departure& d, std::ostream* os) {
    *os << d.name;
}

class DepartureAfterFlood : public ::testing::TestWithParam<Departure> {};

TEST_P(DepartureAfterFlood, ReachesThePausedMachineAfterEveryMessage) {
    const Departure& d = GetParam();
    const int test = 12 + static_cast<int>(d.how) * 2 + d.sender + (d.length > 1 ? 6 : 0) + (d.paused == 0 ? 8 : 0);
    Session3 s(test, 3, 3,
               {std::to_string(d.sender), std::to_string(d.messages), std::to_string(d.length),
                d.how == Departure::Stops ? "1" : "0", std::to_string(d.paused)},
               // A member that stops beside a busy host sends on while the
               // other member takes the whole flood, which on a loaded
               // computer may take longer than four short time-outs.
               d.how == Departure::Frozen || d.paused == 0 ? kPatientTimeoutMs : kTimeoutMs);
    ASSERT_TRUE(s.allReady(60000));
    Machine& sender = *s.machines[d.sender];
    const int reader = 3 - d.sender - d.paused;  // the third machine, which reads all along
    const std::string senderAddress = s.base + std::to_string(d.sender + 1),
                      paused = s.base + std::to_string(d.paused + 1);
    writeFile(s.dir + "/pause", "pause");
    ASSERT_TRUE(appears(s.machines[d.paused]->dir() + "/paused"));
    writeFile(s.dir + "/flood", "flood");
    ASSERT_TRUE(appears(sender.dir() + "/flooded"));
    switch (d.how) {
        case Departure::Stops:
            EXPECT_EQ(sender.wait(60000), 0);
            break;
        case Departure::Killed:
            // Killed once it has sent the whole flood: the other machine that reads took it all.
            ASSERT_TRUE(appears(s.machines[reader]->dir() + "/filled"));
            sender.signal(SIGKILL);
            break;
        case Departure::Frozen:
            // Frozen once it has sent the whole flood: the other member took it all.
            ASSERT_TRUE(appears(s.machines[reader]->dir() + "/filled"));
            sender.signal(SIGSTOP);
            break;
    }
    // The departing machine's end has reached the paused machine, or that
    // machine has closed its link to it. Its program reads nothing for a while
    // more, past the time-out in which a silent link is dropped.
    EXPECT_TRUE(until([&] { return !connected(senderAddress, paused); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(s.timeoutMs * 2 + 1000));
    writeFile(s.dir + "/resume", "resume");
    for (int m : {0, 1, 2}) {
        if (m == d.sender) continue;
        EXPECT_TRUE(appears(s.machines[m]->dir() + "/caught_up")) << "machine " << m;
    }
    if (sender.running()) sender.signal(SIGKILL);
    s.stopAll();
    std::vector<std::vector<std::string>> r;
    for (auto& m : s.machines) {
        m->wait(30000);
        r.push_back(m->report());
    }
    const std::string all = std::to_string(d.messages);
    for (int m : {0, 1, 2}) {
        if (m == d.sender) continue;
        EXPECT_EQ(values(r[m], "fillers"), std::vector<std::string>{all}) << "machine " << m;
        // Each of the sender's players left after all its messages.
        const auto thens = values(r[m], "fillers_then");
        EXPECT_EQ(thens.size(), d.sender == 0 ? 2u : 1u) << "machine " << m;
        for (const std::string& then : thens) EXPECT_EQ(then, all) << "machine " << m;
    }
    if (d.sender == 0) {
        EXPECT_EQ(values(r[1], "event"), std::vector<std::string>{"102"});
        EXPECT_TRUE(values(r[2], "event").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    NetSession, DepartureAfterFlood,
    ::testing::Values(Departure{"MemberStops", 1, 8300, 1, Departure::Stops},
                      Departure{"MemberIsKilled", 1, 8300, 1, Departure::Killed},
                      Departure{"HostStops", 0, 8300, 1, Departure::Stops},
                      Departure{"HostIsKilled", 0, 8300, 1, Departure::Killed},
                      Departure{"HostFreezes", 0, 8300, 1, Departure::Frozen},
                      Departure{"MemberStopsAfterLargeMessages", 1, 160, 32768, Departure::Stops},
                      // More than the host's inbox and both systems' buffers
                      // hold: the rest is still queued when the member stops.
                      Departure{"MemberStopsWhileTheHostIsBusy", 1, 400, 32768, Departure::Stops, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetSession, StartChecksRaiseTheirErrors) {
    struct Case {
        int n;
        const char* error;
    };
    const Case cases[] = {
        {1, "Multiplayer game not started"}, {2, "Multiplayer game not started"},
        {3, "Multiplayer game not started"}, {4, "Multiplayer game already started"},
        {5, "Multiplayer game already started"}, {6, "Multiplayer game already started"},
        {7, "clean"},
    };
    // In this process, one run per case: the checks do not depend on the
    // debug flag (a program run without it is checked by the dialog test).
    setenv("KORVO_NET_ADDRESS", (addressBase(4) + "1").c_str(), 1);
    setenv("KORVO_NET_PORT", std::to_string(freePort()).c_str(), 1);
    for (const Case& c : cases) {
        const std::string dir = makeTempDir();
        writeFile(dir + "/case.txt", std::to_string(c.n) + "\r\n");
        EXPECT_EQ(runDebug(dir, "net_errors").error(), c.error) << "case " << c.n;
    }
}

}  // namespace

namespace {

TEST(NetSession, StartDialogWithoutADisplayAnswersZeroAtOnce) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string dir = makeTempDir();
    const auto started = std::chrono::steady_clock::now();
    ProcessResult r = runIn(dir, "net_dialog");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(readReport(dir), std::vector<std::string>{"dialog=0"});
    EXPECT_EQ(r.err, "Error!: Multiplayer game not started\n");
}

}  // namespace

namespace {

TEST(NetSession, ShortForgedAndTypeZeroMessagesAreSkipped) {
    const std::string dir = makeTempDir();
    const std::string base = addressBase(5);
    const int port = freePort();
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"KORVO_NET_ADDRESS=" + base + "1", "KORVO_NET_PORT=" + std::to_string(port)};
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("net_listen")}, options); });
    Peer peer({"/usr/bin/python3", peerScript("net_short_messages.py"), base + "1", std::to_string(port), base + "2"},
              dir);
    EXPECT_EQ(peer.wait(60000), 0);
    const ProcessResult r = run.get();
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {"start=2",  "me_valid=1", "joined=py",
                                               "msg=5 ok", "msg=9 last", "again_valid=1"};
    EXPECT_EQ(readReport(dir), expected);
}

// A member asks for player ids 200,000 times in one burst while every core
// of the machine is busy: the host takes the burst a share at a time, so its
// turns stay short, it keeps the game and it still makes players.
TEST(NetSession, HostOnABusyMachineOutlastsARequestFlood) {
    const std::string dir = makeTempDir();
    const std::string base = addressBase(7);
    const int port = freePort();
    CoreLoad load(3);
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 150000;
    options.env = {"KORVO_NET_ADDRESS=" + base + "1", "KORVO_NET_PORT=" + std::to_string(port),
                   "KORVO_NET_TIMEOUT_MS=" + std::to_string(kTimeoutMs)};
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("net_listen")}, options); });
    Peer peer({"/usr/bin/python3", peerScript("net_request_flood.py"), base + "1", std::to_string(port), base + "2",
               "200000"},
              dir);
    EXPECT_EQ(peer.wait(150000), 0);
    const ProcessResult r = run.get();
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {"start=2", "me_valid=1", "joined=py", "msg=9 last", "again_valid=1"};
    EXPECT_EQ(readReport(dir), expected);
}

struct Liar {
    const char* name;
    int test;
    const char* mode;  // see net_liar_host.py
    const char* join;  // what JoinNetGame answers
};

void PrintTo(const Liar& l, std::ostream* os) {
    *os << l.name;
}

class LyingHost : public ::testing::TestWithParam<Liar> {};

// A lying host that never answers the Join, or that welcomes the joiner into
// a game of fifteen machines that never answer a connect (which a member
// never dials): JoinNetGame answers within about its one time-out.
TEST_P(LyingHost, JoinAnswersWithinOneTimeOut) {
    const Liar& l = GetParam();
    const std::string dir = makeTempDir();
    const std::string base = addressBase(l.test);
    const int port = freePort();
    Peer liar({"/usr/bin/python3", peerScript("net_liar_host.py"), base + "1", std::to_string(port), dir + "/ready",
               l.mode},
              dir);
    ASSERT_EQ(waitForFile(dir + "/ready", 60000), "ready");
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 30000;
    options.env = {"KORVO_NET_ADDRESS=" + base + "2", "KORVO_NET_PORT=" + std::to_string(port),
                   "KORVO_NET_TIMEOUT_MS=4000", "KORVO_TEST_HOST=" + base + "1"};
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult r = runProcess({modulePath("net_join")}, options);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << l.name;
    EXPECT_EQ(r.err, "") << l.name;
    EXPECT_EQ(readReport(dir), std::vector<std::string>{std::string("join=") + l.join}) << l.name;
    EXPECT_EQ(liar.wait(70000), 0) << l.name;
}

INSTANTIATE_TEST_SUITE_P(NetSession, LyingHost,
                         ::testing::Values(Liar{"NeverWelcomes", 8, "silent", "0"},
                                           Liar{"ListsMachinesThatNeverAnswer", 40, "unreachable", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
