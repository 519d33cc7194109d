// A net game between a Launcher program and a Main program on the loopback,
// each machine on its own 127.x.y.z address, with either one hosting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>

#include "hostlayer/base/files.h"
#include "tests/launcher/launcher_program.h"

namespace {

using Lines = std::vector<std::string>;

// What one machine leaves behind: the process result, used for its error output and exit code, and
// the lines of its report file.
struct Side {
    ProcessResult result;
    Lines report;
};

// Runs one machine of net_pair_script.h in a folder of its own.
Side runSide(const std::string& program, int role, const std::string& address, const std::string& hostAddress,
             int port) {
    // Both machines use the same file names, so separate folders keep their parameters and reports
    // apart.
    const std::string dir = makeTempDir();
    // Role 0 hosts and role 1 joins; the joiner's file reads "1", then the host's address, each
    // ended by CR LF.
    const std::string params = std::to_string(role) + "\r\n" + hostAddress + "\r\n";
    EXPECT_TRUE(host::writeWholeFile(dir + "/params.txt", std::vector<uint8_t>(params.begin(), params.end())));
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 240000;
    options.env = {"KORVO_NET_ADDRESS=" + address, "KORVO_NET_PORT=" + std::to_string(port),
                   "KORVO_NET_TIMEOUT_MS=8000"};
    Side side;
    side.result = runProcess({modulePath(program)}, options);
    // WriteLine ends lines with CR LF.
    side.report = lines(readFile(dir + "/report.txt"));
    // Splitting at LF leaves the CR behind, and "start=2" with a CR would not equal the expected
    // line.
    for (std::string& line : side.report)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return side;
}

// The two reports mirror each other: the joiner sends ping and then receives pong, while the host
// receives first, answers, and then sees the joiner leave.
TEST(LauncherNetGame, LauncherAndMainPlayTogetherEitherHosting) {
    const Lines hostReport = {"start=2", "me_local=1", "announced=1", "other=joiner", "other_local=0",
                              "message=1", "data=ping", "from_other=1", "to_me=1", "sent=1", "left=1",
                              "left_other=1", "gone=<unknown>", "stopped=1"};
    const Lines joinReport = {"start=1", "me_local=1", "announced=1", "other=hoster", "other_local=0", "sent=1",
                              "message=1", "data=pong", "from_other=1", "to_me=1", "stopped=1"};
    // Derives the network from the process id so that tests running side by side use different
    // addresses. Process 4321 gives 4321 % 200 + 20 = 141 and 4321 / 200 % 250 + 1 = 22, hence
    // 127.141.22. The middle bytes stay within 20 to 219 and 1 to 250, and repeat only for ids
    // 50000 apart.
    const std::string base = "127." + std::to_string(20 + getpid() % 200) + "." + std::to_string(getpid() / 200 % 250 + 1) + ".";
    for (const auto& [hostProgram, joinProgram] : {std::pair{"launcher_net_pair", "net_pair"},
                                                  std::pair{"net_pair", "launcher_net_pair"}}) {
        SCOPED_TRACE(std::string(hostProgram) + " hosts");
        const std::string hostAddress = base + "1";
        // One datagram port serves both sides, since they bind it on different addresses.
        const int port = freeLoopbackPort(SOCK_DGRAM);
        // runSide blocks until its process ends, so the host needs a thread of its own. A deferred
        // launch would start it only at get(), after the joiner had already finished.
        auto host = std::async(std::launch::async, runSide, hostProgram, 0, hostAddress, hostAddress, port);
        Side join = runSide(joinProgram, 1, base + "2", hostAddress, port);
        Side hosted = host.get();
        EXPECT_EQ(hosted.report, hostReport) << "exit " << hosted.result.exitCode << ": " << hosted.result.err;
        EXPECT_EQ(join.report, joinReport) << "exit " << join.result.exitCode << ": " << join.result.err;
        // This text is expected from both sides even when the game went well. The exit codes are
        // only printed on a mismatch, not checked.
        for (const Side* side : {&hosted, &join})
            EXPECT_NE(side->result.err.find("Multiplayer game not started"), std::string::npos) << side->result.err;
    }
}

}  // namespace
