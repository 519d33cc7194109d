// TCP and UDP of Launcher against a python3 peer on the loopback.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/launcher/launcher_program.h"
#include "tests/support/checked_spawn.h"

// A python3 script plays the far end of each conversation while launcher_sockets, run as a process
// of its own, plays the near end. The script leaves its port numbers in a file in a fresh
// temporary directory; waitForFile polls for that file, and the ports go to the program as
// arguments. After comparing the program's lines, a test calls wait so that the peer's own exit
// code counts too. The tests of handle checks and of high descriptors run without a peer.
extern char** environ;

namespace {

using Lines = std::vector<std::string>;

// The peer script runs in `dir`; the destructor stops it if it still runs.
class PythonPeer {
public:
    PythonPeer(const std::string& script, const std::string& dir) {
        const std::string path = std::string(KORVO_SOURCE_DIR) + "/tests/launcher/peers/" + script;
        const std::string out = dir + "/peer_out.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the order they are added, so the child is already in `dir` when it
        // opens `out`. A relative `dir` would then be resolved a second time, from inside itself,
        // so callers pass an absolute path.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(path.c_str()), nullptr};
        if (checkedSpawn(&pid_, argv[0], &actions, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PythonPeer() {
        // A failed spawn and a finished wait both leave -1 here. Passing that on to kill would
        // signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Blocks until the script ends, and gives -1 if a signal ended it. Clearing pid_ keeps the
    // destructor from killing a process that has since been given the same number.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Polls 600 times at 50 ms, about 30 seconds, then gives up with an empty string. A missing file
// and an empty one both mean "not yet", and the first text seen is returned.
std::string waitForFile(const std::string& path) {
    for (int i = 0; i < 600; ++i) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (!text.str().empty()) return text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

TEST(LauncherSockets, EchoTimeoutGarbageAndAServerThatTakesItsStreamsAlong) {
    const std::string dir = makeTempDir();
    PythonPeer peer("tcp_peer.py", dir);
    std::istringstream ports(waitForFile(dir + "/ports.txt"));
    std::string peerPort, serverPort;
    ports >> peerPort >> serverPort;
    // The second port stays empty if either one is missing, so this one check covers both.
    ASSERT_FALSE(serverPort.empty());

    ProcessResult r = runLauncherProgram("launcher_sockets", {peerPort, serverPort});
    EXPECT_EQ(r.err, "launcher_sockets: Invalid TCP Stream handle\n");
    EXPECT_EQ(lines(r.out), (Lines{
        "udp=1", "udp_from=127.0.0.1", "udp_same_port=1", "udp_avail=4", "udp_int=4242", "udp_eof=1",
        "udp_none=0",
        "tcp=1", "peer=127.0.0.1", "peer_port=1", "line=greet", "line=echo:hello",
        "silent=[]", "waited_about_200=1", "silent_eof=-1",
        "garbage_len=13", "mid_line=partial", "closed_eof=1", "after_close=[]",
        "server=1", "client=127.0.0.1", "client_line=client",
    }));
    EXPECT_EQ(peer.wait(), 0);
    // Python may hold back output to a file until it exits, so this is read after the wait.
    EXPECT_EQ(waitForFile(dir + "/peer_out.txt"), "reply=bye\n");
}

// Any host that can send four bytes claims a string of 2 GB; the datagram
// after it reads as sent.
TEST(LauncherSockets, AnOverlongStringSpoilsOnlyItsDatagram) {
    const std::string dir = makeTempDir();
    PythonPeer peer("udp_liar_peer.py", dir);
    const std::string port = waitForFile(dir + "/port.txt");
    ASSERT_FALSE(port.empty());

    ProcessResult r = runLauncherProgram("launcher_sockets", {"l", port});
    EXPECT_EQ(r.err, "");
    // A refused string reads as empty and sets Eof to -1, while a datagram read to its end gives
    // 1.
    EXPECT_EQ(lines(r.out), (Lines{"lie=[]", "lie_eof=-1", "next=good", "next_eof=1"}));
    EXPECT_EQ(peer.wait(), 0);
}

TEST(LauncherSockets, HandleAndHostIndexChecksAlwaysRun) {
    ProcessResult r = runLauncherProgram("launcher_sockets", {"h"});
    EXPECT_EQ(r.err, "launcher_sockets: Host index out of range\n");
    r = runLauncherProgram("launcher_sockets", {"u"});
    EXPECT_EQ(r.err, "launcher_sockets: Invalid UDP Stream handle\n");
}

TEST(LauncherSockets, StreamsWorkOnDescriptorsAbove1023) {
    // The program inherits the raised limit and opens its files first.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_max, 2048u) << "the hard limit leaves no room above 1023";
    // Raises the soft limit without lowering a larger one: 1024 becomes 2048, 4096 stays.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 2048);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/data.txt") << "data\n";
    ProcessResult r = runLauncherProgram("launcher_sockets", {"d", dir + "/data.txt", std::to_string(freeLoopbackPort(SOCK_STREAM))});
    EXPECT_EQ(r.err, "");
    // A new descriptor takes the lowest free number, so with 1100 files open the sockets land
    // above 1023, the highest number that an fd_set for select can hold.
    EXPECT_EQ(lines(r.out), (Lines{"files=1100", "udp_back=1", "udp_int=1024", "tcp_line=high"}));
}

}  // namespace
