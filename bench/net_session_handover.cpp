// The hand-over figures: in a game of four, the time from the host's death
// to the new host's program taking the event that it is host. The host runs
// in a process of its own and dies by SIGKILL, as a killed program does: the
// system closes its sockets and nothing is said. Machine 2, the lowest
// member, takes over; machine 3 is the one that talks; machine 4 is a
// process of its own too, so that it can be stopped. Two loads:
//   1 MB in flight: machine 3 says 1 MB messages to all as fast as send
//     takes them; a second into it the host dies, while machine 3 goes on.
//   10,000 in the tails: machine 4 is stopped, so the settled point stays
//     where it is; machine 3 says 10,000 small messages to all, and once
//     machine 2's program has taken them all (they are in its tail and in
//     machine 3's outbox) the host dies and machine 4 goes on.
// Each round runs in a process of its own that ends without a word once it
// has its figure, so that no round waits for the last one's game to wind
// down, and it forks its machines before it has threads.
#include "bench/net_session_handover.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/net_forked_machine.h"
#include "bench/net_session_game.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = host::net::SessionEvent::Kind;

constexpr size_t kBigMessage = 1000 * 1000;
constexpr auto kFloodBeforeDeath = std::chrono::seconds(1);
constexpr int kTailMessages = 10000;

enum class Load { BigMessagesInFlight, SmallMessagesInTails };

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes the successor's events until its program hears that it is host; the
// three members are all still in the game then.
Clock::time_point hearsItIsHost(Machine& successor) {
    const auto deadline = Clock::now() + kGiveUp;
    for (;;) {
        if (auto e = successor.session->poll()) {
            if (e->kind == Kind::SessionLost) fail("the successor lost the session");
            if (e->kind != Kind::HostMigrated) continue;
            const auto heard = Clock::now();
            if (successor.session->players().size() != 3) fail("a member did not stay through the hand-over");
            return heard;
        }
        if (Clock::now() > deadline) fail("the successor never heard that it is host");
        std::this_thread::yield();
    }
}

struct Figure {
    double ms = 0;
    int sentBeforeDeath = 0;  // 1 MB messages send took before the host died
};

Figure bigMessagesInFlight(Machine& successor, Machine& sender, ForkedMachine& host) {
    std::atomic<bool> flooding{true};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        const std::string payload(kBigMessage, 'b');
        while (flooding) {
            if (sender.session->send(sender.player, 0, payload, true)) {
                ++sent;
            } else {
                // Refused while the outbox is full: tried again at once.
                std::this_thread::yield();
            }
        }
    });
    // The successor's program takes the messages all along, as a program in
    // the middle of a game does.
    Clock::time_point heard;
    std::thread program([&] { heard = hearsItIsHost(successor); });
    std::this_thread::sleep_for(kFloodBeforeDeath);
    const auto death = Clock::now();
    const int sentBeforeDeath = sent;
    host.kill();
    program.join();
    flooding = false;
    flood.join();
    return {msBetween(death, heard), sentBeforeDeath};
}

Figure smallMessagesInTails(Machine& successor, Machine& sender, ForkedMachine& host, ForkedMachine& stopped,
                            std::chrono::milliseconds timeout) {
    stopped.stop();
    const auto stoppedAt = Clock::now();
    const std::string payload(32, 't');
    for (int k = 0; k < kTailMessages; ++k) {
        if (!sender.session->send(sender.player, 0, payload, true)) fail("send refused a message");
    }
    const auto deadline = Clock::now() + kGiveUp;
    for (int taken = 0; taken < kTailMessages;) {
        if (auto e = successor.session->poll()) {
            if (e->kind == Kind::Message && e->player == sender.player) ++taken;
            if (e->kind == Kind::SessionLost) fail("the successor lost the session");
        } else if (Clock::now() > deadline) {
            fail("the small messages stopped arriving");
        } else {
            std::this_thread::yield();
        }
    }
    // The host drops a member silent for the time-out, and its leave would
    // settle the tails: the stop must stay well within it.
    if (Clock::now() - stoppedAt > timeout / 2) fail("the small messages took too long to arrive");
    const auto death = Clock::now();
    host.kill();
    stopped.resume();
    return {msBetween(death, hearsItIsHost(successor)), 0};
}

[[noreturn]] void playRound(Load load, int resultFd) {
    const auto settings = fourMachines();
    const uint32_t hostAddress = settings[0].localAddress;
    ForkedMachine host(settings[0], 0);
    ForkedMachine last(settings[3], hostAddress);
    host.awaitPlayer();
    // Joined in this order, they are machines 2 and 3; the forked one is 4.
    Machine successor = joinGame(settings[1], hostAddress, "successor");
    Machine sender = joinGame(settings[2], hostAddress, "sender");
    last.join();
    last.awaitPlayer();
    // Every machine here knows all four players before anything is
    // measured; the events of the set-up are taken out of the way.
    const auto deadline = Clock::now() + kGiveUp;
    for (Machine* m : {&successor, &sender}) {
        while (m->session->players().size() < 4) {
            if (Clock::now() > deadline) fail("the four machines did not all meet");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (Machine* m : {&successor, &sender}) {
        while (m->session->poll()) {
        }
    }
    const Figure figure = load == Load::BigMessagesInFlight
                              ? bigMessagesInFlight(successor, sender, host)
                              : smallMessagesInTails(successor, sender, host, last,
                                                     std::chrono::milliseconds(settings[3].peerTimeoutMs));
    last.kill();
    if (::write(resultFd, &figure, sizeof figure) != sizeof figure) ::_exit(1);
    // The game here ends as the host's did: no leave to wait for.
    ::_exit(0);
}

Figure roundInOwnProcess(Load load) {
    int result[2];
    if (::pipe(result) != 0) fail("no pipe for a round");
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) fail("cannot fork a round");
    if (pid == 0) {
        ::close(result[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        playRound(load, result[1]);
    }
    ::close(result[1]);
    Figure figure;
    const bool got = ::read(result[0], &figure, sizeof figure) == sizeof figure;
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a hand-over round failed");
    return figure;
}

void report(const char* name, const std::vector<Figure>& figures) {
    std::vector<double> ms;
    std::printf("%s_rounds_ms", name);
    for (const Figure& f : figures) {
        std::printf(" %.1f", f.ms);
        ms.push_back(f.ms);
    }
    std::printf("\n");
    std::sort(ms.begin(), ms.end());
    std::printf("%s_ms %.1f\n", name, ms[ms.size() / 2]);
}

}  // namespace

int handoverFigures(int rounds) {
    std::vector<Figure> inFlight, inTails;
    // The loads take turns, so that the machine's own load weighs on both alike.
    for (int r = 0; r < rounds; ++r) {
        inFlight.push_back(roundInOwnProcess(Load::BigMessagesInFlight));
        inTails.push_back(roundInOwnProcess(Load::SmallMessagesInTails));
    }
    report("handover_1mb_in_flight", inFlight);
    // How much the flood had said when the host died: a faster layer has
    // more in flight by then.
    std::printf("handover_1mb_in_flight_sent_before_death");
    for (const Figure& f : inFlight) std::printf(" %d", f.sentBeforeDeath);
    std::printf("\n");
    report("handover_10000_in_tails", inTails);
    return 0;
}

}  // namespace bench
