#pragma once
// A session's state, which its network thread and the program's calls share
// under one lock, and the bounds it keeps. The jobs are in files of their
// own: session.cpp (the thread's turns and the program's calls),
// session_game.cpp (what an item of the sequence does here),
// session_admission.cpp (connections that have not proved themselves yet,
// joins and redials), session_hosting.cpp (the host: numbering, feeding
// members, dropping them), session_membership.cpp (a member and its host),
// session_handover.cpp (taking over from a host that is gone),
// session_proofs.cpp (the host's seals as each machine keeps, hands on and
// checks them).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "hostlayer/net/session_connection.h"
#include "hostlayer/net/session_events.h"
#include "hostlayer/net/session_identity.h"
#include "hostlayer/net/session_players.h"
#include "hostlayer/net/session_seal.h"
#include "hostlayer/net/session_sequence.h"

namespace host::net {

using Clock = std::chrono::steady_clock;
using wire::Frame;

constexpr int kCounterBits = IdPool::kCounterBits;
constexpr uint32_t kMaxMachine = (1u << (32 - kCounterBits)) - 1;
// Connections that have not proved themselves yet, in all and per address.
constexpr size_t kMaxUnverified = 32;
constexpr size_t kMaxUnverifiedPerAddress = 4;
constexpr int kMaxAcceptsPerTurn = 64;
// Frames of one connection in a turn, one per round; a turn's work takes at
// most a sixteenth of the time-out.
constexpr int kFramesPerTurn = 256;
constexpr int kTurnWorkPerTimeout = 16;
// Acknowledge sooner than the next heartbeat after this many frames or bytes.
constexpr int kAckFrames = 64;
constexpr size_t kAckBytes = 1u << 20;
// What waits to be sent on one connection before the host hands it more of
// the sequence.
constexpr size_t kFeedWindow = 256u << 10;
// What the host sends a member ahead of its acknowledgements.
constexpr size_t kMaxInFlight = 2u << 20;
// What may wait for one connection, unreliable messages included, past
// which an unreliable message to it is dropped.
constexpr size_t kMaxUnreliableQueued = 1u << 20;
// What the program may leave untaken: past it this machine leaves. Past
// half of it unreliable messages are dropped, so that they alone never
// make a machine leave or stop reading. At the host each member has a
// sixteenth as its own share, so that fifteen members flooding at once
// stay within it; beyond its share a member's words wait unless the bound
// has room to spare.
constexpr size_t kMaxEventBytes = 64u << 20;
constexpr size_t kMaxUnreliableEventBytes = kMaxEventBytes / 2;
constexpr size_t kMaxEventBytesPerSender = kMaxEventBytes / 16;
// Ids a machine may hold between the grant and its announcement; players
// (with such ids) of one machine; how many may go within one time-out.
constexpr size_t kMaxUnusedIds = 16;
constexpr size_t kMaxPlayersPerMachine = 256;
constexpr size_t kMaxChurn = 64;
// Players and grants the members hold together, which a Welcome lists.
constexpr size_t kMaxListed = 100000;
// Machines and their players from one address.
constexpr size_t kMaxMachinesPerAddress = 16;
constexpr size_t kMaxPlayersPerAddress = 1024;
// How long one successor may keep a member waiting, or send it back to a
// host it cannot reach, in one hand-over, in time-outs: then it is passed
// over. Long enough for an honest successor to make sure the host is gone
// and to wait for those below it.
constexpr int kHandOverWaitTimeouts = 4;
// A long tail takes longer to send and check: what its source sent past
// this much gives it one more time-out. The tail a member keeps is bounded,
// so this bound is too.
constexpr size_t kTailBytesPerTimeout = 2u << 20;
// The longest a leave waits, in time-outs, when its host is handed over
// meanwhile: long enough to pass over a successor, gather and settle; a
// successor that keeps saying "wait" cannot hold it longer.
constexpr int kLeaveHandOverTimeouts = 12;
// What a follower may submit while it is gathered and its recovery numbered:
// no more than its outbox may hold.
constexpr size_t kMaxFollowerSubmitted = SequenceView::kMaxOutbox;

inline bool validId(uint32_t id) {
    return id != 0 && id != 0xFFFFFFFFu;
}

// A machine of the game as the sequence gave it.
struct MachineInfo {
    uint32_t ip = 0;
    int port = 0;
    PublicKey key{};
    // Its place in the order machines joined: the first in it (the host
    // left out) takes over. A number given again does not move a newcomer
    // ahead of those that were there before it.
    uint64_t rank = 0;
};

// As host: a member's connection and where it stands.
struct MemberLink {
    std::unique_ptr<Connection> conn;  // null while cut
    Clock::time_point cutSince;
    uint32_t taken = 0;  // the last count of its submissions taken
    uint64_t framesSinceAck = 0;
    size_t bytesSinceAck = 0;
    bool said = false;  // it sent Bye or Moved: it leaves once read out
    bool moved = false;
    // Taken in a hand-over with nothing unsettled: its last count may be
    // one this machine never saw (a message to another machine), so its
    // counts go on from its next submission.
    bool countsResume = false;
    // When its submissions last waited for this machine's program: its
    // heartbeats behind them come late by this machine's doing.
    Clock::time_point waitedAt{};
    // Unreliable messages for it, each behind the last position numbered
    // when it was read: they go once everything up to there was sent.
    struct Unreliable {
        uint64_t after;
        std::string frame;
    };
    std::deque<Unreliable> unreliable;
    size_t unreliableBytes = 0;
};

// A connection that has not proved itself: a newcomer, or a machine that
// dials again or follows.
struct Greeting {
    std::unique_ptr<Connection> conn;
    Nonce nonce{};
    // A Join read while this host doubts a stop of its own: answered once
    // it knows it still holds the game.
    std::optional<std::string> heldJoin;
};

// A machine that follows this one as the next host: where it stands, and
// what it said that its old host may not have numbered.
struct Follower {
    std::unique_ptr<Connection> conn;
    uint64_t position = 0;
    std::vector<Submission> outbox;
    size_t outboxBytes = 0;
    bool outboxDone = false;  // its TailEnd came after the outbox
    std::vector<uint32_t> requests;  // player requests, answered once this machine hosts
};

// As a member that lost its host: where it is in finding the next.
struct Following {
    uint32_t lostHost = 0;
    std::set<uint32_t> passedOver;
    uint32_t target = 0;  // the successor it follows (itself: it takes over)
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Connection> oldHost;  // still open: told where this machine went
    Clock::time_point since;  // when it began with this target
    bool answered = false;    // the target said it waits for one below it
    bool challenged = false;
};

// As the machine taking over: the followers gathered and the tail asked for.
struct Takeover {
    uint32_t lostHost = 0;
    std::set<uint32_t> passedOver;
    Clock::time_point gatherUntil;
    std::map<uint32_t, Follower> followers;
    uint32_t tailFrom = 0;  // the machine asked for its tail, 0: none yet
    // The tail is waited for while its source keeps sending, a time-out
    // past its last frame, and no later than `tailLimit`: four time-outs
    // from the request, and one more for each kTailBytesPerTimeout sent.
    Clock::time_point tailBy;
    Clock::time_point tailAsked;
    Clock::time_point tailLimit;
    size_t tailBytes = 0;
    std::set<uint32_t> tailRefused;
    std::set<uint32_t> liars;  // their tails did not bear out their claims
    std::vector<Item> tail;
    std::optional<TailCheck> tailCheck;  // of the tail asked for
    uint64_t tailSealedTo = 0;           // its Entries above carry no proof
    bool tailDone = false;
    // Numbering the recovery: turn by turn like any work of a host, its
    // members fed and beaten to meanwhile.
    bool numbering = false;
    uint64_t lowest = 0, longest = 0;  // the recovery replays the old host's sequence in between
    std::deque<Item> recovery;
    uint32_t ownNumbered = 0;  // this machine's own outbox: numbered up to here
    // What the members say while the recovery is numbered: taken after it,
    // in their order.
    std::map<uint32_t, std::deque<Submission>> held;
    std::map<uint32_t, size_t> heldBytes;
    std::vector<std::pair<uint32_t, uint32_t>> requests;  // machine, token
    // Asked, when nobody followed, whether they hold a game (a Follow to
    // each machine that joined after this one and did not follow), until
    // `probeUntil`.
    std::map<uint32_t, std::unique_ptr<Connection>> probes;
    std::optional<Clock::time_point> probeUntil;
};

class Session::State {
public:
    explicit State(const SessionSettings& s);
    ~State();

    bool openListener();
    void start();
    void stop();
    void wakeThread();
    void run();

    // --- everything below runs with `mutex` held ---
    bool isHost() const { return hostMachine == self && !lost && !takeover; }
    // `sender`: the machine whose word it is (0: the game's own).
    void deliver(SessionEvent event, uint32_t sender = 0);
    // An unreliable message of `machine`'s `player`, dropped past what such
    // messages may hold.
    void deliverUnreliable(uint32_t machine, uint32_t player, std::string data);
    void loseSession();
    // Closes a connection once its last word has gone.
    void retire(std::unique_ptr<Connection> conn);
    void refuse(std::unique_ptr<Connection> conn);
    // Says Bye to whoever is linked and leaves the game.
    void leaveGame();
    // What this machine still waits for before it leaves: its submissions
    // not settled, or the members' acknowledgements.
    size_t leftToSettle() const;
    std::vector<Connection*> connections();
    void lingerOnClosing();
    void serveSearches();
    // Says something in the sequence: numbered here as host, else submitted.
    bool say(Frame type, const std::string& payload);

    // session_game.cpp: what an item does here, as host or member.
    void apply(const Item& item);
    void addPlayer(uint32_t id, uint32_t owner, const std::string& name);
    void removeMachine(uint32_t machine);
    std::string welcomeFor(uint32_t machine) const;
    bool takeWelcome(wire::Reader& r);
    uint32_t ownerOf(uint32_t player) const;
    // Which machine this machine's item goes to (0: every other); none
    // for a message to nobody, or to a player of its own.
    std::optional<uint32_t> addressee(Frame type, const std::string& payload) const;

    // session_admission.cpp
    void acceptConnections();
    void makeRoomFor(uint32_t ip);
    void serveGreeting(Greeting& g);
    bool takeGreeting(Greeting& g, Frame type, wire::Reader& r);
    void admit(std::unique_ptr<Connection> conn, int listenPort, const PublicKey& key);
    void takeRedial(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position);
    uint32_t numberForNewcomer();
    size_t machinesAt(uint32_t ip) const;
    size_t playersAt(uint32_t ip) const;
    bool proves(const Nonce& nonce, Frame frame, uint32_t machine, const Signature& s) const;
    Signature prove(const Nonce& nonce, Frame frame, uint32_t to) const;

    // session_hosting.cpp
    const Item& number(Item item, bool applyHere = true);
    uint32_t ownItem(Frame type, const std::string& payload, uint32_t to = 0, uint32_t except = 0);
    uint32_t grantTo(uint32_t machine);
    bool departureUnread(uint32_t id) const;
    void answerRequest(uint32_t machine, uint32_t token);
    // Whether a submission keeps the rules; `dropped` when it carries
    // nothing (to nobody, or said before).
    bool admissible(uint32_t origin, const Submission& s, Item& item, bool& dropped, uint32_t lostHost = 0) const;
    bool takeSubmission(uint32_t machine, MemberLink& m, const Submission& s);
    bool handleMemberFrame(uint32_t machine, MemberLink& m, Frame type, const std::string& payload);
    void relayUnreliable(uint32_t from, const std::string& payload);
    // Whether the member's next frame is a submission that waits for this
    // machine's program to take that member's words.
    bool submissionWaits(uint32_t machine, const Connection& c);
    // Seals alone (nothing in them for a member) go with its next Entry or
    // on a heartbeat's turn.
    void feedMembers(bool beat);
    // Sends the member the unreliable messages that wait for nothing
    // numbered above `upTo`.
    void sendUnreliable(MemberLink& m, uint64_t upTo);
    void dropMember(uint32_t machine, bool refuse);
    void serveMembers(Clock::time_point now);
    void hostHeartbeats(bool beat);
    void checkMembers(Clock::time_point now);
    std::string hostBeat(uint32_t machine) const;

    // session_membership.cpp
    bool handleHostFrame(Frame type, const std::string& payload);
    void takeEntry(const Item& item);
    void serveHost(Clock::time_point now);
    void memberHeartbeat(bool beat);
    void hostLost(Clock::time_point now);
    void resendPending();
    // What of the outbox went to the host on this connection: sent again
    // after a cut or a hand-over a part at a time, as the connection takes
    // it, and TailEnd after it when a new host waits for it.
    uint32_t outboxSentTo = 0;
    bool tailEndOwed = false;
    uint32_t tailEndAfter = 0;
    void sendOutboxFrom(uint32_t count, bool thenTailEnd);
    void sendOutbox();
    void startRedial(Clock::time_point now);
    // A machine taking over took this one as its follower: it is the host
    // from now on, and gets the outbox and the word that it is all there.
    void takenBy(std::unique_ptr<Connection> conn, uint32_t newHost, Clock::time_point now);
    void serveRedial(Clock::time_point now);

    // session_handover.cpp
    uint32_t successor() const;
    void followNext(Clock::time_point now);
    void serveFollowing(Clock::time_point now);
    void refusedWhileFollowing();  // the successor says this machine is out
    void takeFollower(std::unique_ptr<Connection> conn, uint32_t machine, uint32_t lostHost, uint64_t position);
    void beginTakeover(Clock::time_point now);
    static std::string idleBeat();  // a Heartbeat's payload that moves nothing
    void serveTakeover(Clock::time_point now, bool beat);
    std::map<uint32_t, Follower>::iterator dropFollower(std::map<uint32_t, Follower>::iterator it);
    // Answers it Refused and drops it.
    std::map<uint32_t, Follower>::iterator refuseFollower(std::map<uint32_t, Follower>::iterator it);
    std::vector<Item> recoveryItems();
    // The Follow frame to `target`, answering its challenge.
    std::string followFrame(const Nonce& nonce, uint32_t target, uint32_t lostHost);
    // Whether at least two machines besides this one and the lost host
    // (liars apart) could hold the game without this one.
    bool othersCouldPlayOn() const;
    // A follower that claims more than `longest` and has not sent all its
    // outbox yet.
    bool longerStillSending(uint64_t longest) const;
    // The machines that joined after this one and did not follow it, that
    // could hold a game without it (none unless othersCouldPlayOn).
    std::vector<uint32_t> laterNonFollowers() const;
    // Whether they are all asked: false while the asking goes on.
    bool probeLaterNonFollowers(Clock::time_point now);

    // session_recovery.cpp
    void startRecovery();
    void serveRecovery(Clock::time_point now, bool beat);
    bool handleRecoveringFrame(uint32_t machine, MemberLink& m, Frame type, const std::string& payload);
    void rejoinDuringRecovery(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position);
    bool mayJoinRecoveryLate(uint32_t machine, uint32_t lostHost, uint64_t position) const;
    void joinRecoveryLate(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position);
    void numberRecovered(const Item& item);
    bool numberHeld();
    void finishRecovery();

    // session_proofs.cpp
    // As host: seals what was numbered since the last feed (or takes the
    // seals made on the side).
    void sealNumbered();
    bool takeSeal(const std::string& payload);
    void keepLeftProof(const Item& item);
    // A tail a new host asked of this machine goes a part at a time, as
    // the connection takes it: a tail of megabytes does not make this
    // machine's turn long, nor keep it unheard. It ends with the connection
    // it was asked on.
    std::optional<SequenceView::TailCursor> tailAnswer;
    void answerTail(uint64_t from);
    void sendTailAnswer();
    // Followed 3 ("not held") with the proof that the machine left, if held.
    void answerNotHeld(Connection& conn, uint32_t machine);
    // Whether the rest of a Followed 3 proves this machine left the game.
    bool refusalProven(wire::Reader& r) const;
    void askTail(uint32_t source, uint64_t from);
    // A frame of the tail asked for: false when it is refused.
    bool takeTailFrame(Frame type, const std::string& payload);
    bool tailBorneOut();

    SessionSettings settings;
    std::chrono::milliseconds timeout;
    std::string name;
    wire::InstanceId instance{};
    Identity identity;
    uint32_t self = 0;
    uint32_t hostMachine = 0;
    int listener = -1;
    int listenPort = 0;
    int searchSocket = -1;
    int wakeRead = -1, wakeWrite = -1;

    mutable std::mutex mutex;
    // The network thread waits for `mutex` after its poll. A program's call
    // gives way to it first (giveWayToThread): a program that calls on and
    // on (a send retried at once while the outbox is full) would otherwise
    // take the lock back each time and keep the thread from its turn.
    std::atomic<bool> threadWaiting{false};
    void giveWayToThread() const {
        while (threadWaiting.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    std::condition_variable changed;
    ConnectionPool pool;
    std::map<uint32_t, MachineInfo> machines;  // every machine of the game, this one included
    // Where each machine's MachineJoined stands, as far as this one saw it.
    std::map<uint32_t, uint64_t> joinedAt;
    // For each machine whose MachineLeft this one received (latest wins):
    // that Entry and its seal, to show a follower it left.
    std::map<uint32_t, LeftProof> leftProofs;
    uint64_t lastRank = 0;
    // A machine that came into the game as this machine knows it: last in
    // the order of joining.
    void enroll(uint32_t machine, MachineInfo info);
    // The machines in the order they joined.
    std::vector<uint32_t> inJoinOrder() const;
    uint32_t highestNumber = 1;
    PlayerTable players;
    Grants granted;  // ids granted and not announced, as the sequence told
    EventQueue events{kMaxMachine + 1};
    SequenceView view;
    std::deque<Greeting> greetings;

    // As host.
    std::optional<IdPool> ids;
    std::unique_ptr<HostLog> log;
    std::unique_ptr<Sealer> sealer;
    const HostLog* sealerLog = nullptr;  // the log it seals: a new host's starts afresh
    std::map<uint32_t, MemberLink> members;
    // Numbers of machines that left while this one was host, each with the
    // position of its MachineLeft: free again once every machine has it.
    struct Freed {
        uint32_t machine;
        uint64_t leave;
    };
    std::deque<Freed> freedMachines;
    uint32_t predecessor = 0;  // the host this one took over from: its number never serves again
    size_t movedStreak = 0;  // members that left in a row by following another host

    // As member.
    std::unique_ptr<Connection> hostConn;
    bool hostLeft = false;  // the host said Bye
    // The hand-over this machine is in as a member: when it first followed
    // each successor, and whether one sent it back to the host (which may
    // just have left, its Bye not read there yet). Forgotten once it is in a
    // game again.
    std::map<uint32_t, Clock::time_point> followedSince;
    bool sentBackInHandOver = false;
    bool refusedInHandOver = false;  // a successor said this machine is out
    // Those passed over for keeping this machine waiting, or sending it
    // back, for the whole bound. A new host lost before it numbered the
    // departure of the host whose loss began the hand-over (`handOverFrom`)
    // starts another round of the same hand-over: they get no bound anew.
    std::set<uint32_t> outwaited;
    uint32_t handOverFrom = 0;
    // Taken by a new host: its round is over, the hand-over is not yet.
    void handOverTaken(uint32_t lostHost) {
        followedSince.clear();
        sentBackInHandOver = refusedInHandOver = false;
        if (!machines.count(handOverFrom)) handOverFrom = lostHost;
    }
    // Taken by a new host that is still numbering the recovery.
    bool handOverUnderWay() const { return handOverFrom && machines.count(handOverFrom); }
    void handOverEnded() {
        handOverTaken(0);
        outwaited.clear();
        handOverFrom = 0;
    }
    Clock::time_point redialSince{};  // the host's connection closed: redialing since
    Clock::time_point nextRedial{};
    std::unique_ptr<Connection> redialConn;
    uint64_t framesSinceAck = 0;
    size_t bytesSinceAck = 0;
    std::optional<Following> following;
    // Entries of the host's own that wait for its seal, and all after them.
    std::deque<Item> unsealedHeld;
    // Unreliable messages that came after them, each after that position.
    struct HeldUnreliable {
        uint64_t after;
        uint32_t owner;
        uint32_t from;
        std::string data;
    };
    static constexpr size_t kMaxUnreliableHeld = 4096;
    std::deque<HeldUnreliable> unreliableHeld;
    uint64_t beatPosition = 0;  // the highest position a heartbeat told
    // Machines that follow this one while it is not sure yet that the host
    // is gone (it dials the host again, or follows one below it): told
    // "wait", and gathered once it takes over.
    std::map<uint32_t, Follower> waitingFollowers;
    void serveWaitingFollowers(bool beat);
    // Heard the host within half a time-out, and not only what waited in
    // the socket while this machine was stopped.
    bool hearsHostAfresh(Clock::time_point now) const;
    void answerWaitingFollowers(uint8_t answer);
    std::optional<Takeover> takeover;
    std::map<uint32_t, std::string> pending;  // player requests waiting for the host
    std::map<uint32_t, std::string> pendingFrames;
    std::map<uint32_t, uint32_t> grants;      // answered requests -> id (0: refused)
    uint32_t nextToken = 1;

    // The turn: when its work must end, and where the next one starts.
    Clock::time_point turnEnds = Clock::time_point::max();
    size_t firstServed = 0;
    size_t firstFed = 0;
    bool turnSpent() const { return Clock::now() >= turnEnds; }
    // Reads the clock: whether more than the time-out passed since the
    // thread read it last. This machine was stopped or starved, and the
    // others may have moved on.
    Clock::time_point clockSeen;
    bool clockStopped();
    void wentOnAfterStop();  // a stop seen: what it means for this machine
    // A host (or a machine taking over) that went on after a stop goes on
    // holding the game only while those that hold it as host stayed: each
    // heard afresh since, none gone to another, within the time-out.
    bool doubtingStop = false;
    bool movedOnSinceStop = false;  // one that held it as host went to another
    void checkOwnStop(Clock::time_point now);
    Clock::time_point wokeFromStop;  // when this machine last went on after a stop
    // A moment, or when this machine last went on after a stop if that is
    // later: nobody was silent to it while it was stopped itself (they may
    // have been stopped as well), so silence counts from then.
    Clock::time_point heardSince(Clock::time_point t) const { return std::max(t, wokeFromStop); }
    uint32_t passedItselfOverFor = 0;  // the lost host it did so for, after a stop
    // Gone on after a stop past the time-out, and read nothing of the host
    // since that did not wait in the socket meanwhile.
    bool hostUnheardSinceStop = false;
    // A newcomer until a seal of its host covers its joining: its host's
    // own Entries wait at the members for their seal, so until then no
    // other machine may know it. Losing the host so, it never takes over:
    // a game of its own would be a second game.
    bool joinUnsealed = false;
    // Connections closing after a last word.
    std::vector<std::unique_ptr<Connection>> closing;
    bool lost = false;
    bool stopping = false;
    bool tooFarBehind = false;  // the program left more untaken than the bound
    // StopNetGame: this machine waits for what it said to settle, then leaves.
    bool leaving = false;
    // StopNetGame: from its start, from the last hand-over (the new host
    // settles what this machine said), and when this machine goes.
    Clock::time_point leaveStart, settleFrom, leaveBy;
    size_t leftBefore = SIZE_MAX;
    // A hand-over ended during the leave, with this machine as a follower
    // or as the new host: what it said is settled from here.
    void leaveAnew();
    bool threadDone = false;
    std::thread thread;
};

}  // namespace host::net
