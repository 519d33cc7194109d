#pragma once
// One TCP connection of a session: what has been read and not handled, what
// waits to be written, and when the other end was last heard. Every
// connection of a session draws its storage from one budget; each has a
// share set aside, and an equal part of the rest, within which it always
// reads, so that connections holding unfinished frames cannot keep another
// from being heard.
#include <chrono>
#include <cstdint>
#include <string>

#include "hostlayer/net/session_link_buffer.h"
#include "hostlayer/net/session_wire.h"

namespace host::net {

// The storage of all connections of a session, and how many share it.
struct ConnectionPool {
    BufferBudget buffers{0, 128u << 20};
    size_t connections = 0;
};

class Connection {
public:
    using Clock = std::chrono::steady_clock;

    Connection(int fd, uint32_t peerIp, ConnectionPool& pool);
    ~Connection();  // closes the socket
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Queues a whole frame; false (and the connection failed) when the
    // budget has no room for it.
    bool queue(const std::string& frame);
    // Writes what the socket takes now; false once the connection failed.
    bool flush();
    bool writing() const { return !out_.empty(); }
    size_t queued() const { return out_.size(); }
    // Bytes the system holds that the peer has not acknowledged.
    size_t unacknowledged() const;

    // Writes what the socket takes and reads what arrived; `ended` once
    // the connection failed or the peer closed.
    void pump() {
        if (!flush() || (!ended && !read())) ended = true;
    }
    // Reads what has arrived and fits; false at the end of the stream or on
    // failure (what was read before can still be taken).
    bool read();
    enum class Next { None, Frame, Bad };
    // Takes the next whole frame; Bad for a header that breaks the format.
    Next nextFrame(wire::Frame& type, std::string& payload);
    bool hasFrame() const;
    // The header of the whole frame in front; false when none is whole.
    bool frontHeader(wire::Header& header) const;
    // Waits up to `deadline` for the next frame, writing meanwhile.
    bool waitFrame(Clock::time_point deadline, wire::Frame& type, std::string& payload);
    // Whether the frame in front has taken longer than `limit` while it was
    // the peer's to finish (its bytes read, nothing more in the socket).
    // Called once a turn.
    bool frameOverdue(Clock::time_point now, Clock::duration limit);
    // Shuts for sending (once) and drops what arrives: whether the other
    // end has closed too, so that the connection may go without a reset.
    bool farewell();
    // Whether it failed because nothing listens at the other end.
    bool connectRefused() const;

    int fd;
    uint32_t peerIp;
    Clock::time_point opened;
    Clock::time_point lastHeard;
    Clock::time_point drainedAt;  // when a read last found the socket empty
    // When a read found the socket empty before the last bytes that came
    // after such a read: later than a moment, those bytes were sent after it
    // (nothing older waited in the socket).
    Clock::time_point freshAfter;
    bool ended = false;    // the peer's stream ended or failed
    bool closing = false;  // close once what is queued has gone (a last word)
    Clock::time_point closingSince;
    bool dead = false;     // to be closed and forgotten
    int framesThisTurn = 0;
    // Whether the last poll found something to read (bytes, an end or an
    // error): reads look at the socket only then. Bytes waiting in the
    // socket count as heard, read or not.
    bool readable = true;
    // Its frames wait for this machine: it is neither polled nor read, and
    // the wait is not the peer's silence.
    bool held = false;
    // While held: the peer is heard when bytes wait in the socket.
    void hearWaiting(Clock::time_point now);

private:
    size_t readTarget() const;
    bool mayRead(size_t target) const;
    ConnectionPool& pool_;
    LinkBuffer in_;
    LinkBuffer out_;
    bool sendFailed_ = false;
    bool readSinceDrained_ = false;
    int failure_ = 0;
    bool shut_ = false;
    Clock::time_point frameBegan_;
};

}  // namespace host::net
