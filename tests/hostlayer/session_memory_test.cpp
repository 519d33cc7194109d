// A host that a crowd of members each send one frame of the largest size,
// then only heartbeats (tests/e2e/peers/session_large_frames.py): what its
// links read must not stay with it, nor may their buffers together take the
// address space its program needs for its own allocations.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeoutMs = 4000;
constexpr int kMembers = 2000;

// This process's address space, in KiB.
long addressSpaceKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    }
    return 0;
}

TEST(Session, HostKeepsRoomForItsProgramWhileACrowdSendsLargeFrames) {
    const SessionSettings settings = settingsFor(0, 1, 89, 5, kTimeoutMs);
    auto host = Session::host("Crowded", settings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    const std::string ready = makeTempDir() + "/ready";
    const long before = addressSpaceKiB();
    // The crowd may take many minutes to form on a loaded machine: its limit
    // only stops one that hangs, within the test's own.
    auto crowd = startPeer("session_large_frames.py", settings,
        {std::to_string(kMembers), ready, std::to_string(kTimeoutMs)}, 780000);
    long most = before;
    auto watch = [&] {
        while (host->poll()) {
        }
        most = std::max(most, addressSpaceKiB());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    while (!exists(ready) && crowd.wait_for(std::chrono::seconds(0)) != std::future_status::ready) watch();
    ASSERT_TRUE(exists(ready)) << crowd.get().err;
    // What is left in the kernel's buffers is taken soon; then the frames'
    // storage is back with the system. What stays is the links' own: a few
    // dozen KiB each, where a frame's buffer would be 1 to 2 MiB.
    const long kept = 256L << 10;
    for (const auto end = Clock::now() + std::chrono::seconds(60); addressSpaceKiB() - before >= kept && Clock::now() < end;)
        watch();

    // The program's own large allocation, as CreateBank makes it.
    const size_t bank = 250u << 20;
    void* block = ::mmap(nullptr, bank, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(block, MAP_FAILED) << "grown by " << (addressSpaceKiB() - before) / 1024 << " MiB";
    if (block != MAP_FAILED) ::munmap(block, bank);
    EXPECT_LT(addressSpaceKiB() - before, kept);
    // While they came in, the links' buffers stayed within their bound.
    EXPECT_LT(most - before, 2 * kept);
    EXPECT_TRUE(host->isHost());
    EXPECT_NE(host->createPlayer("h2"), 0u);

    std::ofstream(ready + ".done").put('\n');
    const ProcessResult result = crowd.get();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Held back while the buffers were full, or read slowly, every member
    // stays: its bytes kept arriving.
    EXPECT_EQ(results(result.out).at("closed"), "0");
}

}  // namespace
