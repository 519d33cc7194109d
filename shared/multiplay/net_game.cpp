/*
 * Runs one multiplayer session at a time and presents its events to the program as a single
 * current message. startDialog(), host() and join() each refuse while a session exists and finish
 * in begin(), which takes the session over. receive() polls that session and lets take() update
 * the player records and the message fields, which then hold until the next receive() or open().
 * players_ owns the records while lookup_ points at them by id, so the two have to change
 * together.
 */
#include "shared/multiplay/net_game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hostlayer/gui/start_dialog_gtk.h"
#include "hostlayer/net/session_dialog_backend.h"
#include "hostlayer/net/session_finder.h"
#include "hostlayer/net/sockets.h"

namespace net = host::net;

namespace {

// A message's bytes: sender, receiver (0: all), type, then the text.
constexpr size_t kMsgHeader = 9;
constexpr size_t kFirstBufferSize = 1024;

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (8 * i));
}

uint32_t getU32(const char* at) {
    uint32_t v = 0;
    // The step through uint8_t keeps a byte such as 0xFF from widening as a negative char and
    // setting all the higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
    return v;
}

}  // namespace

void NetGame::open() {
    session_.reset();
    clearPlayers();
    sendBuffer_.assign(kFirstBufferSize, 0);
    msgType_ = 0;
    // Reads as -1 through msgFrom().
    msgFrom_ = 0xFFFFFFFFu;
    msgTo_ = 0;
    msgData_.clear();
    isHost_ = false;
}

void NetGame::close() {
    stop();
    sendBuffer_ = {};
}

void NetGame::requireNoGame() {
    if (session_) {
        fail_("Multiplayer game already started");
        std::abort();  // fail_ does not return
    }
}

// Since fail_ does not return, callers may use the reference without a check of their own.
net::Session& NetGame::requireGame() {
    if (!session_) {
        fail_("Multiplayer game not started");
        std::abort();
    }
    return *session_;
}

// A null session gives 0 whatever result was passed in, so a failed host() or join() needs no case
// of its own.
int NetGame::begin(int result, std::unique_ptr<net::Session> session) {
    clearPlayers();
    session_ = std::move(session);
    if (!session_) return 0;
    // The players found in the game come first in the session's events, as
    // every later one comes in its place among the messages: the program
    // hears of each in that order, never of one before a message that came
    // ahead of it (as a look at the session's list would make it).
    isHost_ = result == 2;
    return result;
}

int NetGame::startDialog(const std::function<void()>& betweenEvents) {
    requireNoGame();
    net::SessionDialogBackend backend(net::sessionSettingsFromEnvironment());
    const int result = host::gui::runStartDialog(backend, betweenEvents).value_or(0);
    // The session is taken from the backend only for joined (1) or created (2).
    return begin(result, result == 1 || result == 2 ? backend.takeSession() : nullptr);
}

int NetGame::host(const std::string& name) {
    requireNoGame();
    net::ignoreBrokenPipe();
    return begin(2, net::Session::host(name, net::sessionSettingsFromEnvironment()));
}

int NetGame::join(const std::string& name, const std::string& address) {
    requireNoGame();
    net::ignoreBrokenPipe();
    const net::SessionSettings settings = net::sessionSettingsFromEnvironment();
    std::vector<uint32_t> search;
    // No address searches the configured addresses, a dotted one is used as it stands, and
    // anything else is looked up as a host name.
    if (address.empty()) {
        search = settings.dialogSearch;
    } else if (auto ip = net::parseDotted(address)) {
        search.push_back(*ip);
    } else {
        search = net::lookupHost(address);
    }
    // With nowhere to search, the answer is 0 without the wait below.
    if (search.empty()) return begin(0, nullptr);
    // A search takes about a second: hosts answer within moments.
    const std::optional<net::FoundSession> found = net::findSessionNamed(settings, search, name, 1000);
    return begin(1, found ? net::Session::join(*found, settings) : nullptr);
}

// Leaves the current message readable; only the session and the players go.
void NetGame::stop() {
    session_.reset();
    clearPlayers();
}

NetGame::Player* NetGame::find(uint32_t id) {
    auto it = lookup_.find(id);
    return it == lookup_.end() ? nullptr : it->second;
}

void NetGame::forget(Player* p) {
    // Must come before the erase below, which frees the record that p->id is read from.
    lookup_.erase(p->id);
    std::erase_if(players_, [p](const std::unique_ptr<Player>& q) { return q.get() == p; });
}

void NetGame::clearPlayers() {
    lookup_.clear();
    players_.clear();
}

int NetGame::createPlayer(const std::string& name) {
    net::Session& session = requireGame();
    const uint32_t id = session.createPlayer(name);
    if (!id) return 0;
    // Each record has its own allocation, so the pointers in lookup_ stay valid when players_
    // grows.
    lookup_[id] = players_.emplace_back(new Player{id, name, false}).get();
    return static_cast<int>(id);
}

void NetGame::deletePlayer(int32_t player) {
    net::Session& session = requireGame();
    Player* p = find(static_cast<uint32_t>(player));
    if (!p) return;
    session.destroyPlayer(p->id);
    forget(p);
}

std::string NetGame::playerName(int32_t player) {
    if (player == 0) return "<all>";
    Player* p = find(static_cast<uint32_t>(player));
    return p ? p->name : "<unknown>";
}

// An id with no record answers 0, just as a remote player does.
int NetGame::playerLocal(int32_t player) {
    Player* p = find(static_cast<uint32_t>(player));
    return p && !p->remote;
}

int NetGame::send(int type, const std::string& text, int32_t from, int32_t to, bool reliable) {
    net::Session& session = requireGame();
    const size_t needed = text.size() + kMsgHeader;
    // Grows by half as much again: 2000 characters need 2009 bytes and make the buffer 3013. The
    // old contents can be dropped because every byte sent is written afresh below.
    if (needed > sendBuffer_.size()) sendBuffer_.assign(needed + needed / 2, 0);
    putU32(sendBuffer_.data(), static_cast<uint32_t>(from));
    putU32(sendBuffer_.data() + 4, static_cast<uint32_t>(to));
    // Only the low byte travels and take() reads it back as signed, so 127 arrives as 127 but 200
    // as -56. A message can therefore not pass for the session loss, type 200.
    sendBuffer_[8] = static_cast<char>(type);
    std::memcpy(sendBuffer_.data() + kMsgHeader, text.data(), text.size());
    return session.send(static_cast<uint32_t>(from), static_cast<uint32_t>(to), std::string(sendBuffer_.data(), needed),
                        reliable);
}

// Takes one event into the current message; the type stays 0 when the
// event gives the program nothing.
void NetGame::take(const net::SessionEvent& e) {
    using Kind = net::SessionEvent::Kind;
    switch (e.kind) {
        case Kind::PlayerCreated:
            // A remote player not known yet: recorded and announced.
            if (find(e.player)) break;
            lookup_[e.player] = players_.emplace_back(new Player{e.player, e.name, true}).get();
            msgFrom_ = e.player;
            msgType_ = 100;
            break;
        case Kind::PlayerDestroyed:
            if (Player* p = find(e.player)) {
                forget(p);
                // Uses the event's id, as forget() has freed the record.
                msgFrom_ = e.player;
                msgType_ = 101;
            }
            break;
        case Kind::SessionLost:
            // session_ is kept, so new games are still refused until stop(), close() or open()
            // resets it.
            msgType_ = 200;
            break;
        case Kind::HostMigrated:
            // Becoming host is announced once; a machine that created the game hears nothing.
            if (!isHost_) {
                isHost_ = true;
                msgType_ = 102;
            }
            break;
        case Kind::Message: {
            // Exactly 9 bytes is a valid message with empty text.
            if (e.data.size() < kMsgHeader) break;
            const uint32_t from = getU32(e.data.data());
            const uint32_t to = getU32(e.data.data() + 4);
            const int type = static_cast<signed char>(e.data[8]);
            Player* sender = find(from);
            // The session vouches for the sending player; a header naming
            // another one, or a local player, is not delivered.
            if (from != e.player || (sender && !sender->remote) || type == 0) break;
            msgData_ = e.data.substr(kMsgHeader);
            msgFrom_ = from;
            msgTo_ = to;
            msgType_ = type;
            break;
        }
    }
}

int NetGame::receive() {
    net::Session& session = requireGame();
    msgData_.clear();
    msgType_ = 0;
    msgFrom_ = 0xFFFFFFFFu;
    msgTo_ = 0;
    // Events that leave the type at 0 are skipped, so one call may use up several events but
    // delivers at most one message.
    while (msgType_ == 0) {
        std::optional<net::SessionEvent> e = session.poll();
        if (!e) return 0;
        take(*e);
    }
    return 1;
}
