#pragma once
// A peer-to-peer game session over TCP: the stand-in for the session service
// that the multiplayer commands use. One machine hosts: it answers searches,
// admits machines, issues player ids and tells everyone when a machine
// leaves. The machines form a full mesh; each tells the others about the
// players it creates and destroys and sends its messages straight to them.
// When the host goes, the earliest-joined remaining machine takes over.
//
// A network thread does all socket work and fills a locked queue of events;
// the program's calls only read that queue or hand frames to the thread.
// The wire format is in session_protocol.md.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostlayer/net/session_finder.h"
#include "hostlayer/net/session_settings.h"

namespace host::net {

struct SessionPlayer {
    uint32_t id = 0;
    std::string name;
    bool local = false;
};

struct SessionEvent {
    enum class Kind { PlayerCreated, PlayerDestroyed, HostMigrated, SessionLost, Message };
    Kind kind;
    uint32_t player = 0;       // created or destroyed player
    std::string name;          // created player's name
    std::string data;          // message payload, as the sender gave it
};

class Session {
public:
    // Creates a session named `name`; null when its sockets cannot be opened.
    static std::unique_ptr<Session> host(const std::string& name, const SessionSettings& settings);
    // Joins a session that a search found; null when it cannot be joined.
    static std::unique_ptr<Session> join(const FoundSession& found, const SessionSettings& settings);
    // Leaves the session: the others are told, the sockets closed.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Every player known here, local and remote, in the order they became known.
    std::vector<SessionPlayer> players() const;
    // A new local player; its id, or 0 when the host gave none in time.
    uint32_t createPlayer(const std::string& name);
    // Destroys a local player; other ids are ignored.
    void destroyPlayer(uint32_t id);
    // Sends `data` from a local player to a player or, with 0, to every other
    // machine. False when `from` is not local or `to` is unknown.
    bool send(uint32_t from, uint32_t to, const std::string& data, bool reliable);
    // The next event, without waiting.
    std::optional<SessionEvent> poll();
    bool isHost() const;

    class State;

private:
    explicit Session(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace host::net
