// A member greeted by a newcomer whose machine number the host has just
// taken back from a machine that left: the host's word on that leave, and on
// the newcomer, can reach the member after the newcomer's greeting. The host
// and the newcomer are scripted here on raw sockets, so the member sees the
// frames in exactly that order.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "hostlayer/net/session_wire.h"
#include "hostlayer/net/sockets.h"

using namespace host::net;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr uint32_t kReused = 5;

uint32_t addressOf(int machine) {
    const int pid = static_cast<int>(getpid());
    return 127u << 24 | static_cast<uint32_t>(30 + pid % 200) << 16 |
           static_cast<uint32_t>((pid / 200 + 97) % 250 + 1) << 8 | static_cast<uint32_t>(machine);
}

// The next frame on a blocking socket within `ms`; false when the peer closed
// or nothing came.
bool readFrame(int fd, int ms, wire::Frame& type, std::string& payload) {
    std::string in;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    wire::Header h{};
    for (;;) {
        if (wire::readHeader(in, h) == wire::HeaderCheck::Good && in.size() >= wire::kHeaderSize + h.length) {
            type = h.type;
            payload = in.substr(wire::kHeaderSize, h.length);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != 1) return false;
        // One byte at a time: what follows the frame stays in the socket.
        char c;
        if (::recv(fd, &c, 1, 0) != 1) return false;
        in += c;
    }
}

void sendFrame(int fd, wire::Frame type, const std::string& payload) {
    const std::string f = wire::frame(type, payload);
    ASSERT_EQ(sendBytes(fd, f.data(), static_cast<int>(f.size())), static_cast<int>(f.size()));
}

std::string joined(uint32_t machine, uint32_t ip) {
    wire::Writer w;
    w.u32(machine).u32(ip).u16(9);
    return wire::frame(wire::Frame::MachineJoined, w.data());
}

std::string left(uint32_t machine) {
    wire::Writer w;
    w.u32(machine);
    return wire::frame(wire::Frame::MachineLeft, w.data());
}

struct Order {
    const char* name;
    // What the host tells the member before the newcomer greets it, and after.
    std::vector<std::string> before, after;
};

void PrintTo(const Order& order, std::ostream* os) {
    *os << order.name;
}

class ReusedMachineNumber : public ::testing::TestWithParam<Order> {};

TEST_P(ReusedMachineNumber, MemberWaitsForTheHostsWordAndAnswersTheNewcomer) {
    const Order& order = GetParam();
    const int listener = listenTcpOn(addressOf(1), 0, 4);
    ASSERT_GE(listener, 0);
    uint32_t hostIp;
    int hostPort;
    ASSERT_TRUE(localAddress(listener, hostIp, hostPort));
    FoundSession found;
    found.instance.fill(7);
    found.name = "Reused";
    found.ip = hostIp;
    found.port = hostPort;
    SessionSettings settings;
    settings.localAddress = addressOf(2);
    settings.peerTimeoutMs = kTimeoutMs;
    auto joining = std::async(std::launch::async, [&] { return Session::join(found, settings); });

    const int host = acceptTcp(listener);
    ASSERT_GE(host, 0);
    wire::Frame type;
    std::string payload;
    ASSERT_TRUE(readFrame(host, kTimeoutMs, type, payload));
    ASSERT_EQ(type, wire::Frame::Join);
    wire::Reader join(payload.data(), payload.size());
    join.id();
    const int memberPort = join.u16();
    wire::Writer welcome;
    welcome.u32(2).u32(1).u32(0).u32(0);
    sendFrame(host, wire::Frame::Welcome, welcome.data());
    wire::Writer hostPlayers;
    hostPlayers.u32(1).u32(0);
    sendFrame(host, wire::Frame::HelloAck, hostPlayers.data());
    auto member = joining.get();
    ASSERT_TRUE(member);

    auto tell = [&](const std::vector<std::string>& frames) {
        for (const std::string& f : frames) {
            ASSERT_EQ(sendBytes(host, f.data(), static_cast<int>(f.size())), static_cast<int>(f.size()));
        }
        // Let the member take them before what comes next.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    tell(order.before);
    const int newcomer = connectTcpFrom(addressOf(3), addressOf(2), memberPort, kTimeoutMs);
    ASSERT_GE(newcomer, 0);
    wire::Writer hello;
    hello.id(found.instance).u32(kReused);
    sendFrame(newcomer, wire::Frame::Hello, hello.data());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tell(order.after);

    // Answered within the time-out of the newcomer's connect, heartbeats aside.
    bool answered = false;
    while (!answered && readFrame(newcomer, kTimeoutMs, type, payload)) answered = type == wire::Frame::HelloAck;
    EXPECT_TRUE(answered) << "the member closed the newcomer's greeting";
    closeSocket(newcomer, false);
    closeSocket(host, false);
    closeSocket(listener, false);
}

const Order kOrders[] = {
    // The member still knows the number as the machine's that left.
    {"LeaveArrivesAfterTheGreeting", {joined(kReused, addressOf(240))}, {left(kReused), joined(kReused, addressOf(3))}},
    // The member has not even heard of that machine yet.
    {"EarlierHolderArrivesAfterTheGreeting",
     {},
     {joined(kReused, addressOf(240)), left(kReused), joined(kReused, addressOf(3))}},
};

INSTANTIATE_TEST_SUITE_P(Session, ReusedMachineNumber, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
