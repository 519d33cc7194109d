// The session layer's message path in a game of four machines (a host and
// three members), all in this process on loopback addresses of their own:
//   throughput: one member sends N reliable 32-byte messages to every other
//     machine as fast as send takes them; messages per second until each of
//     the three others, polling in a thread of its own, has taken all N
//     (median over the rounds);
//   round trip: member A sends a reliable message to member B's player, B's
//     thread answers A's player as soon as it takes it; median and 90th
//     percentile over the exchanges.
// Every thread that waits for messages busy-polls: no sleeps, only a yield
// of the processor while nothing is there.
//
//   net_session_bench [messages, default 50000] [rounds, default 5] [exchanges, default 2000]
//   net_session_bench --handover [rounds, default 5]
//
// --handover measures the hand-over instead (net_session_handover.cpp).
//
// The default N keeps a round's frames (about 52 bytes each) well below the
// 15 MiB that a machine may leave unacknowledged.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/net_session_game.h"
#include "bench/net_session_handover.h"

using namespace host::net;
using namespace bench;
using Clock = std::chrono::steady_clock;

namespace {

// Takes the next message from `from`. Anything but a message means the game
// came apart under the load, which voids the figures.
std::string nextMessage(Session& s, uint32_t from, Clock::time_point deadline) {
    for (;;) {
        if (auto e = s.poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == from) return std::move(e->data);
            if (e->kind != SessionEvent::Kind::Message) fail("a machine left or the session was lost during a run");
        } else if (Clock::now() > deadline) {
            fail("messages stopped arriving");
        } else {
            std::this_thread::yield();
        }
    }
}

double throughputRound(std::vector<Machine>& game, size_t sender, int messages) {
    const std::string payload(32, 'm');
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Clock::time_point> lastTaken(game.size());
    std::vector<std::thread> receivers;
    for (size_t i = 0; i < game.size(); ++i) {
        if (i == sender) continue;
        receivers.emplace_back([&, i] {
            ++ready;
            while (!go) std::this_thread::yield();
            const auto deadline = Clock::now() + kGiveUp;
            for (int k = 0; k < messages; ++k) nextMessage(*game[i].session, game[sender].player, deadline);
            lastTaken[i] = Clock::now();
        });
    }
    while (ready < static_cast<int>(receivers.size())) std::this_thread::yield();
    go = true;
    const auto start = Clock::now();
    for (int k = 0; k < messages; ++k) {
        if (!game[sender].session->send(game[sender].player, 0, payload, true)) fail("send refused a message");
    }
    for (auto& t : receivers) t.join();
    Clock::time_point end = start;
    for (size_t i = 0; i < game.size(); ++i) {
        if (i != sender) end = std::max(end, lastTaken[i]);
    }
    return messages / std::chrono::duration<double>(end - start).count();
}

// Round-trip times in microseconds, sorted.
std::vector<double> roundTrips(Machine& a, Machine& b, int exchanges) {
    const std::string payload(32, 'r');
    const int warmUp = 100;
    std::thread answerer([&] {
        const auto deadline = Clock::now() + kGiveUp;
        for (int k = 0; k < warmUp + exchanges; ++k) {
            const std::string data = nextMessage(*b.session, a.player, deadline);
            if (!b.session->send(b.player, a.player, data, true)) fail("send refused an answer");
        }
    });
    std::vector<double> times;
    const auto deadline = Clock::now() + kGiveUp;
    for (int k = 0; k < warmUp + exchanges; ++k) {
        const auto sent = Clock::now();
        if (!a.session->send(a.player, b.player, payload, true)) fail("send refused a message");
        nextMessage(*a.session, b.player, deadline);
        if (k >= warmUp) times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    }
    answerer.join();
    std::sort(times.begin(), times.end());
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--handover") == 0)
        return handoverFigures(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int exchanges = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2000;

    const std::vector<SessionSettings> settings = fourMachines();
    std::vector<Machine> game(4);
    game[0].session = Session::host(kGameName, settings[0]);
    if (!game[0].session) fail("cannot host");
    game[0].player = game[0].session->createPlayer("host");
    if (!game[0].player) fail("a machine got no player id");
    for (int i = 1; i < 4; ++i) game[i] = joinGame(settings[i], settings[0].localAddress, "member" + std::to_string(i));
    // Every machine knows all four players before anything is measured; the
    // events of the set-up are taken out of the way.
    const auto deadline = Clock::now() + kGiveUp;
    for (Machine& m : game) {
        while (m.session->players().size() < 4) {
            if (Clock::now() > deadline) fail("the four machines did not all meet");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (Machine& m : game) {
        while (m.session->poll()) {
        }
    }

    std::vector<double> rates;
    for (int r = 0; r < rounds; ++r) rates.push_back(throughputRound(game, 1, messages));
    std::printf("throughput_rounds_msgs_per_s");
    for (double v : rates) std::printf(" %.0f", v);
    std::printf("\n");
    std::sort(rates.begin(), rates.end());
    std::printf("throughput_msgs_per_s %.0f\n", rates[rates.size() / 2]);

    const std::vector<double> times = roundTrips(game[2], game[3], exchanges);
    std::printf("round_trip_us median %.0f p90 %.0f\n", times[times.size() / 2], times[times.size() * 9 / 10]);

    // Members leave before the host, as in a game that ends.
    for (int i = 3; i >= 0; --i) game[i].session.reset();
    return 0;
}
