#pragma once
// One TCP connection of the session mesh: what has been read but not yet
// handled, what waits to be written, and who is at the other end.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostlayer/net/session_greeting.h"
#include "hostlayer/net/session_link_buffer.h"
#include "hostlayer/net/session_wire.h"

namespace host::net {

// What an event costs beyond its bytes, so that floods of empty messages
// also fill an inbox.
constexpr size_t kEventOverhead = 64;

// What all links of a session together hold: in `bytes`, the events handed
// to the program that it has not taken yet; in `buffers`, the storage of
// their read buffers and output queues. Many members that each stay within
// their own bound must not grow this machine without limit either.
struct InboxPool {
    size_t bytes = 0;
    bool full = false;
    BufferBudget buffers{0, 128u << 20};
};

// What a link has handed to the program that the program has not taken yet.
// Past its bound the link is not read, so the sender's TCP waits, until the
// program has taken half of it: a member that sends faster than the program
// reads cannot grow this machine without limit. While the links together are
// past theirs, each link may only keep a small reserve, so that a quiet
// member is still heard.
class Inbox {
public:
    explicit Inbox(std::shared_ptr<InboxPool> pool) : pool_(std::move(pool)) {}
    void add(size_t bytes);
    // True when this take reopens a full inbox or pool.
    bool take(size_t bytes);
    bool full() const;
    // Whether all inboxes together are past their bound.
    bool poolFull() const;
    // Whether an event of `bytes` may come in now.
    bool admits(size_t bytes) const;

private:
    std::shared_ptr<InboxPool> pool_;
    size_t bytes_ = 0;
    size_t count_ = 0;
    bool full_ = false;
};

class Link {
public:
    using Clock = std::chrono::steady_clock;
    // What a departing machine's link may give past its inbox bound beyond
    // what had reached its socket: what that machine may still have queued
    // (16 MiB) and what the two kernels hold between them.
    static constexpr uint64_t kMaxDepartingRead = 24u << 20;

    Link(int fd, uint32_t peerIp, std::shared_ptr<InboxPool> pool);
    ~Link();  // closes the socket
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Queues a whole frame; a peer that lets too much pile up is dropped.
    void queue(const std::string& frame);
    // Writes what the socket takes now; false when the connection failed.
    // Once it has, what was queued is dropped and nothing more is queued,
    // but what reached the socket can still be read.
    bool flush();
    // Whether queued bytes wait for the socket.
    bool writing() const { return !out_.empty(); }
    // The bytes queued that the socket has not taken yet.
    size_t queued() const { return out_.size(); }
    // Reads what has arrived; false at the end of the stream or on failure
    // (the frames read before it can still be taken).
    bool readAvailable();
    // Forgets what was read and not taken.
    void dropInput();

    enum class Next { None, Frame, Bad };
    // Takes the next complete frame; Bad for a header that breaks the format.
    Next nextFrame(wire::Frame& type, std::string& payload);
    // Whether nextFrame has something to give now (a frame, or Bad).
    bool hasFrame() const;
    // Writes, reads and waits until a frame arrives or the deadline passes.
    bool waitFrame(Clock::time_point deadline, wire::Frame& type, std::string& payload);
    // Whether the program must take events before this link is read on: its
    // inbox is full or has no room for the frame that comes next; or the
    // links' buffers have no room for what it reads next. A link that is
    // read to its end (below) waits for the buffers alone.
    bool held() const;
    // Whether a link held for the program may read on behind the frames
    // that wait, for the host's word on others: no more than a bound stays
    // read and not taken, and none while it is read to its end.
    bool mayReadAhead() const;
    // Whether the bound and the buffers leave room to read on that way.
    bool roomAhead() const;
    // Reads on as far as that room allows; false at the end of the stream.
    bool readAhead();
    // Gives `look` the whole frames read and not taken, from the one that
    // begins at byte `from` of the stream (counted as taken() is), until it
    // returns false; returns where it stopped.
    uint64_t lookAhead(uint64_t from, const std::function<bool(wire::Frame, std::string_view)>& look) const;
    // The stream's bytes whose frames were handled ahead of their turn.
    uint64_t handledAhead = 0;
    // Reads this link past its inbox bound until `until`, and on while its
    // bytes keep arriving (a loaded machine may take longer to pass them
    // on), for at most four times that long: its machine is leaving, and
    // what it sent before its end goes to the program before word of the
    // departure does. At most `more` bytes beyond what has reached the
    // socket by now are read. The first call sets the bounds; later ones
    // change nothing while they hold, so no one can keep a link read without
    // limit. A link still open once they are past is read as before, and
    // may be read to its end again: a false word of its machine's end must
    // not use up the reading that its true end needs.
    void readToEnd(Clock::time_point until, uint64_t more);
    // Whether reading to the end is over: the stream ended, its bound or
    // time was reached, or (when `quiet` is enough) nothing more waits in
    // the socket; and no whole frame is left to take.
    bool readToEndDone(Clock::time_point now, bool quiet) const;
    // When bytes last reached this link's socket, read or not, as seen by
    // the calls of this, one a turn; `now` while so much waits unread there
    // that the peer may be kept from sending.
    Clock::time_point lastArrival(Clock::time_point now);
    // The bytes of the frames taken so far, and of those and what has arrived
    // behind them: a frame taken past what had arrived at some moment was
    // sent after it.
    uint64_t taken() const { return taken_; }
    uint64_t arrived() const;
    // The bytes read and not taken yet.
    size_t unreadBytes() const { return in_.size(); }
    // Whether a frame waits that may be taken now: the link waits neither
    // for the program (unless its stream ended) nor for the host's word.
    bool ready() const { return !dead && awaiting.empty() && (ended || !held()) && hasFrame(); }
    // Whether the frame in front has been arriving for longer than `limit`
    // while it was this link's to finish: begun, read on, and nothing of it
    // left unread in the socket. A peer that begins a large frame and never
    // ends it would hold its storage for good. Called once a turn.
    bool frameOverdue(Clock::time_point now, Clock::duration limit);
    // Closes at once, dropping what was not sent.
    void abort();
    // Whether the peer has closed its end, though what it sent before may
    // not have been read yet.
    bool peerClosed() const;
    // Reads and drops what arrives, so that closing sends the peer no reset
    // (which would throw away what it has not read yet); false once the
    // peer's stream has ended or failed.
    bool discardInput();
    // Shuts the link for sending (once) and drops what arrives: whether the
    // other end has closed too, so that the link may go.
    bool farewell();
    // Bytes sent that the peer has not acknowledged yet.
    size_t unacknowledged() const;

    int fd;
    uint32_t peerIp;
    uint32_t machine = 0;  // the machine at the other end, 0 until known
    uint32_t claimed = 0;  // the machine a greeting named, until the host confirms it
    MachineSecret claimedSecret{};  // the secret that greeting showed
    uint32_t relinking = 0;  // the machine this link redials, until it answers
    Clock::time_point lastHeard;  // the last frame or bytes after the greeting; until then, the connect
    std::shared_ptr<Inbox> inbox;
    // What this link said that waits for the host's word: players it
    // announced, whose ids the host must have granted it, or the host's end,
    // which this machine believes only once it has lost the host itself. The
    // link is not read meanwhile, so that what follows waits too.
    struct Announced {
        uint32_t id;
        std::string name;
        uint32_t leftHost = 0;  // not a player: the host whose end this link told of
        uint64_t hostArrived = 0;  // what had arrived from that host by then
        // A frame of its own, counted as handled only once settled: one
        // still waiting when the link breaks comes again on the mended one.
        bool frame = false;
        // Not a player: a machine the host said left, whose own link is read
        // to its end before it is dropped.
        uint32_t departing = 0;
    };
    std::deque<Announced> awaiting;
    Clock::time_point awaitingSince;
    int framesThisTurn = 0;  // frames handled in this turn of the network thread
    bool dead = false;     // to be closed and forgotten
    bool closing = false;  // to be closed once what is queued has gone
    bool ended = false;    // the peer's stream ended: what was read is still taken
    // The socket failed or was shut both ways: what is left in it (no more
    // than its buffer) is read past the inbox bound.
    bool peerGone = false;
    // The peer said Bye or broke the rules: its machine leaves, the link is
    // not mended.
    bool unmendable = false;
    // Just mended: the other machine's players (a HelloAck) may come first.
    bool expectsPlayers = false;
    // Closed once read to its end (readToEnd): its machine left, or it fell
    // silent with bytes still waiting in its socket.
    bool leaving = false;
    bool quietEnds = false;  // leaving ends as soon as the socket holds nothing more
    // It died for silence: nothing reached it for the time-out.
    bool fellSilent = false;
    int failure = 0;  // the error that ended a send or receive on it, if any

private:
    // Reads what fits in `space` into the buffer, counting it in `got`:
    // More when bytes came, Open when none wait now, Ended at the stream's
    // end or on failure.
    enum class Received { More, Open, Ended };
    Received receive(size_t space, size_t& got);
    std::shared_ptr<InboxPool> pool_;
    LinkBuffer in_;
    LinkBuffer out_;
    uint64_t taken_ = 0;
    bool sendFailed_ = false;
    bool shut_ = false;  // shut for sending (farewell)
    Clock::time_point endBy_{};  // reading to the end: until when, and up to which byte
    Clock::duration endGrace_{};  // how long after the last arrival it goes on
    Clock::time_point endLatest_{};
    uint64_t endAt_ = 0;
    // When reading to the end stops.
    Clock::time_point endDeadline() const;
    // Within the bounds that reading to the end set.
    bool endWindowOpen() const;
    bool readingToEnd() const;
    uint64_t arrivedSeen_ = 0;          // arrived() at the last lastArrival()
    Clock::time_point arrivalSeenAt_;  // when lastArrival() saw it grow
    Clock::time_point frameBegan_;     // the last call of frameOverdue() before the frame in front began
    std::string_view unread() const { return in_.view(); }
    // The storage reading ahead asks for next.
    size_t aheadTarget() const;
    // The storage a read needs: the whole frame in front, or a chunk.
    size_t readTarget() const;
    // Whether the links' buffers have room for this link's next read: reads
    // leave the last quarter of their budget to the output queues.
    bool mayRead() const;
    // What the front of the unread bytes holds; `h` is its header when whole.
    Next peek(wire::Header& h) const;
};

// Writes, reads and waits on all `links` at once until each has delivered a
// frame or failed, or the deadline passes: `take` gets each link's first
// frame with the link's index. The links that gave none failed or were late.
void waitFirstFrames(const std::vector<Link*>& links, Link::Clock::time_point deadline,
                     const std::function<void(size_t, wire::Frame, const std::string&)>& take);

}  // namespace host::net
