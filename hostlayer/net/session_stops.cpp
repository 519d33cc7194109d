// A stop of this machine's own: its network thread read the clock more than
// a time-out after the reading before (the process was stopped, suspended or
// starved of the processor). The others may have moved on meanwhile, or may
// have been as slow as this machine and not moved at all.
#include "hostlayer/net/session_state.h"

namespace host::net {

bool Session::State::clockStopped() {
    // Any stop falls between two readings of the clock, wherever it falls
    // in the thread's loop: each reading is held against the one before.
    const auto now = Clock::now();
    const bool stopped = now - clockSeen > timeout;
    clockSeen = now;
    return stopped;
}

void Session::State::wentOnAfterStop() {
    wokeFromStop = clockSeen;
    hostUnheardSinceStop = true;
    if (isHost() || takeover) {
        doubtingStop = true;
        movedOnSinceStop = false;
    }
}

void Session::State::checkOwnStop(Clock::time_point now) {
    // Its members lost it and followed another (they say Moved, or their
    // connections close), or they were slow too and speak to it still. It
    // gives the game up as soon as one went, and goes on once every one is
    // heard afresh: bytes read after its socket was found empty since this
    // machine went on. A member that says nothing for the time-out has gone
    // to another: a stopped host never goes on as a second host.
    std::vector<const Connection*> theirs;
    if (takeover && !takeover->numbering) {
        for (const auto& [machine, f] : takeover->followers) theirs.push_back(f.conn.get());
    } else {
        for (const auto& [machine, m] : members) {
            // One that said Moved, even in bytes that waited while this
            // machine was stopped, follows another.
            if (m.moved) movedOnSinceStop = true;
            if (!m.said) theirs.push_back(m.conn.get());
        }
    }
    bool all = true;
    for (const Connection* c : theirs) {
        if (c && c->ended) movedOnSinceStop = true;
        all &= c && c->freshAfter > wokeFromStop;
    }
    if (movedOnSinceStop || (!all && now - wokeFromStop > timeout)) {
        loseSession();
    } else if (all) {
        doubtingStop = false;
    }
}

}  // namespace host::net
