#pragma once
// A session's state, which its network thread and the program's calls share
// under one lock, and the bounds it keeps. session.cpp carries out most of
// it; admitting and greeting machines (session_admission.cpp) and mending
// broken links (session_mending.cpp, with the host's look at a member's
// listener in session_listener_probe.cpp) are jobs of their own.
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"

#include "hostlayer/net/session_greeting.h"
#include "hostlayer/net/session_ledger.h"
#include "hostlayer/net/session_link.h"
#include "hostlayer/net/session_listener_probe.h"
#include "hostlayer/net/session_mending.h"
#include "hostlayer/net/session_players.h"
#include "hostlayer/net/session_unlinked.h"

namespace host::net {

using Clock = std::chrono::steady_clock;
using wire::Frame;

// A player id is the issuing host's machine number in the top 12 bits and a
// count below: ids from different hosts never meet, and a host issues an id
// again only after the session has seen its player go.
constexpr int kCounterBits = IdPool::kCounterBits;
constexpr uint32_t kMaxMachine = (1u << (32 - kCounterBits)) - 1;
// Connections that have not greeted yet, in all and from one address.
constexpr size_t kMaxUnverifiedLinks = 32;
constexpr size_t kMaxUnverifiedPerAddress = 4;
constexpr int kMaxAcceptsPerTurn = 64;
// Frames one link may have handled in a turn, and in each round of a turn:
// the links take turns frame by frame, so that a crowd of busy members does
// not keep a quiet one waiting.
constexpr int kFramesPerTurn = 256;
constexpr int kFramesPerRound = 1;
// The share of a time-out that a turn of the network thread spends on the
// links' frames at most: however much the members send, or a grant costs
// with many members, a turn stays short, so heartbeats go out on time. What
// is left waits for the next turn.
constexpr int kTurnWorkPerTimeout = 16;
// What a host reads on, in all, behind the frames its program has still to
// take from its members, for their requests for player ids.
constexpr size_t kMaxMembersReadAhead = 16u << 20;
// Leaves of others a host keeps track of per member until it handled them.
constexpr size_t kMaxLeavesUnheard = 256;
// Ids a machine may hold between the host's grant and its announcement; a
// program asks for one player at a time.
constexpr size_t kMaxUnusedIds = 16;
// Players (and unannounced grants) one machine may hold.
constexpr size_t kMaxPlayersPerMachine = 256;
// Players of a machine that may have gone within one time-out before the
// host grants that machine no more ids: a bound on how fast it churns them.
constexpr size_t kMaxChurn = 64;
// Players and grants of the members that a Welcome lists for a joiner: the
// list must fit in one frame.
constexpr size_t kMaxListed = 100000;
// Machines in the session from one address, and the players (and unannounced
// grants) of all of them together: enough for a party behind one NAT, while
// 32 addresses take neither every machine number nor the players' total, nor
// a host's 1024 file descriptors.
constexpr size_t kMaxMachinesPerAddress = 16;
constexpr size_t kMaxPlayersPerAddress = 1024;

struct Member {
    uint32_t ip = 0;
    int port = 0;
    // The secret this machine and that one share, as the host told it: what
    // a greeting between the two shows.
    MachineSecret secret{};
    // When this machine heard of it joining, counting joins: 0 for the host
    // and the machines its Welcome listed, which joined before this one.
    uint64_t joined = 0;
    // Its MachineJoined was taken ahead and has not come in turn yet: a
    // MachineLeft of its number before that is about the number's earlier
    // holder.
    bool joinedAhead = false;
    // As host: the leaves it was told of and has not said it handled yet,
    // oldest first, each as the frames sent it by then and the leave's
    // place among those this host told of (see freedMachines).
    std::deque<std::pair<uint32_t, uint64_t>> leavesUnheard;
};

// An event waiting for the program, and the inbox of the link it came from.
struct Queued {
    SessionEvent event;
    std::shared_ptr<Inbox> inbox;
    size_t cost = 0;
};

inline bool validId(uint32_t id) {
    return id != 0 && id != 0xFFFFFFFFu;
}

class Session::State {
public:
    explicit State(const SessionSettings& s) : settings(s), timeout(s.peerTimeoutMs), brokenLinks(timeout), listenerProbes(timeout / 2), hostCheck(timeout) {}
    ~State();

    bool openListener();
    void start();
    void stop();
    void wakeThread();

    // Everything below runs with `mutex` held.
    Link* linkOf(uint32_t machine);
    void sendTo(Link& link, Frame type, const std::string& payload = {});
    void broadcast(Frame type, const std::string& payload);
    std::string playersOf(uint32_t machine) const;
    uint32_t grantTo(uint32_t machine);
    // Whether a PlayerDestroyed of `id` waits for this machine's program.
    bool departureUnread(uint32_t id) const;
    size_t machinesAt(uint32_t ip) const;
    size_t playersAt(uint32_t ip) const;
    void playerGone(uint32_t id, uint32_t owner);
    void deliver(SessionEvent event, Link* from = nullptr);
    void addPlayer(uint32_t id, uint32_t owner, const std::string& name, Link* from = nullptr);
    enum class Verdict { Accept, Known, Wait, Refuse };
    Verdict judgeAnnouncement(uint32_t id, uint32_t from) const;
    Verdict judgeHostLeft(const Link::Announced& word, Clock::time_point told);
    bool settleAwaiting(Link& link);
    // Takes the players a HelloAck lists: at a greeting, and first on a mended link.
    bool takePlayers(Link& link, wire::Reader& r);
    bool handle(Link& link, Frame type, const std::string& payload);
    // The host's word of a newcomer, and what it does here.
    struct Joined {
        uint32_t machine = 0, ip = 0;
        int port = 0;
        MachineSecret secret{};
    };
    bool readJoined(wire::Reader& r, Joined& j) const;
    void addMember(const Joined& j);
    void grantHeard(uint32_t id, uint32_t machine);
    // Whether the frame just taken from `link` was handled ahead of its turn.
    bool takenAhead(const Link& link, const std::string& payload) const;
    // Handles what waits behind frames for the program on a held link and
    // may not wait for it; whether that link reads on for it.
    void takeWordAhead(Link& link);
    // As host, answers the requests for player ids that wait there.
    void takeRequestsAhead(Link& link);
    // Ends the reading out of a departing machine's link at what reached it.
    void hurryDeparture(uint32_t machine);
    // The host answers a member's request for a player id.
    void answerRequest(Link& link, uint32_t token);
    // This machine's request `token` was answered with `id` (0: none);
    // false when the id is no id.
    bool takeAssigned(uint32_t token, uint32_t id);
    bool readsAhead(const Link& link) const;
    // Whether `link` is this member's link to the host, waiting for a
    // departing machine's own link to give up what it held.
    bool waitsForDeparture(const Link& link) const;
    bool handleUnverified(Link& link, Frame type, wire::Reader& r);
    bool readGreeting(wire::Reader& r, uint32_t& machine, MachineSecret& shown, uint32_t* count = nullptr) const;
    bool takeRelink(Link& link, uint32_t machine, const MachineSecret& shown, uint32_t count);
    bool takeRelinkAck(Link& link, uint32_t machine, uint32_t count);
    // Tells a redialer that it left the session, and closes its link.
    bool answerDropped(Link& link, uint32_t machine);
    // Starts a redial of `machine` unless one runs; false when nothing
    // listens where it did.
    bool redialMachine(uint32_t machine);
    void checkHost(Clock::time_point now);
    // The other machine of a mended link has `count` frames of this one.
    bool mended(Link& link, uint32_t machine, uint32_t count);
    void linkBroke(const Link& gone);
    // Frames to another machine go through these, counted: on its link, or
    // kept while that is broken (false when there is neither).
    void sendFrame(Link& link, Frame type, const std::string& frame);
    bool sendToMachine(uint32_t machine, Frame type, const std::string& payload);
    bool keepFor(uint32_t machine, const std::string& frame);
    bool keeping(uint32_t machine) const;
    bool count(uint32_t machine, const std::string& frame);
    void sendAcks(bool beat);
    void judgeLinkLost(uint32_t reporter, uint32_t lostMachine);
    // Of two machines, the one that joined later as this machine heard it
    // (by number between machines it heard of together).
    uint32_t laterJoiner(uint32_t a, uint32_t b) const;
    void settleProbes(Clock::time_point now);
    void expel(uint32_t machine);
    void mendLinks(Clock::time_point now);
    void admit(Link& link, int listenPort);
    void verify(Link& link, uint32_t machine);
    void awaitLinks(Clock::time_point now);
    void dropMachine(uint32_t machine);
    void readBeforeDeparture(Link& link, bool quiet);
    void readOnForBye(uint32_t machine);
    void sendRemaining(Clock::time_point start);
    uint32_t successorOf(uint32_t leaving) const;
    void becomeHost();
    void loseSession();
    void grantPending();
    bool readInto(Link& link);
    bool processFrames(Link& link);
    void serveLink(Link& link, short revents);
    void serveLinks(const std::vector<Link*>& polled, const pollfd* fds);
    void endTurnAt(size_t next);
    bool turnSpent() const { return Clock::now() >= turnEnds; }

    void run();
    void serveSearches();
    void acceptLinks();
    bool makeRoomFor(uint32_t ip);
    void pruneLinks(Clock::time_point now);

    SessionSettings settings;
    std::chrono::milliseconds timeout;
    std::string name;
    wire::InstanceId instance{};
    uint32_t self = 0;
    uint32_t hostMachine = 0;
    int listener = -1;
    int listenPort = 0;
    int searchSocket = -1;
    int wakeRead = -1, wakeWrite = -1;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Link>> links;
    std::shared_ptr<InboxPool> inboxes = std::make_shared<InboxPool>();
    std::map<uint32_t, Member> members;  // the other machines, by join order
    PlayerTable players;
    std::deque<Queued> events;
    uint32_t nextMachine = 2;
    uint64_t joinsHeard = 0;  // the joins this machine has heard of (Member::joined)
    // Numbers of machines that left while this one was host, oldest first,
    // each with its leave's place among those it told of. Such a machine
    // never was host (a host stays host until it leaves), so no player id
    // carries its number and the number can serve again: once every member
    // has handled its leave, since a member whose program lags takes the
    // host's word on a newcomer ahead only for a number it no longer knows.
    struct Freed {
        uint32_t machine;
        uint64_t leave;
    };
    std::deque<Freed> freedMachines;
    uint64_t leavesTold = 0;
    // A member that handled the host's word of a leave says so at once.
    bool leaveHandled = false;
    // The number for a newcomer; 0 when none is left.
    uint32_t numberForNewcomer();
    std::optional<IdPool> ids;  // while this machine is host
    Grants granted;             // ids granted and not yet announced, as the host tells
    // Whether the host tells its members of every grant (always, unless it
    // is an older peer): announcements are then taken only as granted.
    bool hostConfirms = true;
    std::map<uint32_t, std::string> pending;  // player requests waiting for the host
    std::map<uint32_t, uint32_t> grants;      // answered requests -> id (0: refused)
    uint32_t nextToken = 1;
    BrokenLinks brokenLinks;  // links to members that wait to be mended
    LinkLedger ledger{inboxes->buffers};  // frames to and from each machine, counted
    ListenerProbes listenerProbes;  // as host: listeners it checks before it decides
    Succession succession;    // after taking over: who must follow
    HostCheck hostCheck;      // a host whose link closed: gone, or there?
    UnlinkedMachines unlinked;  // machines that must link with this one yet
    // Every link fell silent: the session is lost once what reached their
    // sockets has been read.
    bool cutOff = false;
    // The turn's work: when it ends, the frames a link may have handled
    // by now, and the polled link the next turn serves first.
    Clock::time_point turnEnds = Clock::time_point::max();
    int framesAllowed = kFramesPerTurn;
    size_t firstServed = 0;
    // As host: the bytes read and not taken on members' links held for the
    // program, counted each turn and as they are read.
    size_t membersReadAhead = 0;
    bool lost = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace host::net
