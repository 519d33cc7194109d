// The multiplay command module: players and messages of the one game session.
// Remote players are announced to the program (type 100) by RecvNetMsg before
// anything else it reads; leaving players (101), this machine becoming host
// (102) and the loss of the session (200) come the same way.
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/multiplay/session_layer.h"
#include "runtime/core/run/command_thunk.h"
#include "runtime/core/run/modules.h"

namespace net = host::net;

namespace {

struct krNetPlayer {
    uint32_t id;
    std::string name;
    bool remote;
};

// A message's bytes: sender, receiver (0: all), type, then the text.
constexpr int kMsgHeader = 9;

std::vector<krNetPlayer*> allPlayers;
std::deque<krNetPlayer*> unannounced;
std::map<uint32_t, krNetPlayer*> lookup;
std::vector<char> sendBuffer;

int msgType = 0;
uint32_t msgFrom = 0xFFFFFFFFu;
uint32_t msgTo = 0;
std::string msgData;
bool isHost = false;

krNetPlayer* findNetPlayer(uint32_t id) {
    if (lookup.empty()) {
        for (krNetPlayer* p : allPlayers) lookup[p->id] = p;
    }
    auto it = lookup.find(id);
    return it == lookup.end() ? nullptr : it->second;
}

void forget(krNetPlayer* p) {
    std::erase(allPlayers, p);
    std::erase(unannounced, p);
    lookup.clear();
    delete p;
}

void clearPlayers() {
    while (!allPlayers.empty()) {
        delete allPlayers.back();
        allPlayers.pop_back();
    }
    unannounced.clear();
    lookup.clear();
}

// Records a remote player not known yet and queues its announcement.
void noteRemotePlayer(uint32_t id, const std::string& name) {
    if (findNetPlayer(id)) return;
    auto* p = new krNetPlayer{id, name, true};
    allPlayers.push_back(p);
    unannounced.push_back(p);
    lookup.clear();
}

void enumNetPlayers() {
    for (const net::SessionPlayer& p : dpSession()->players()) noteRemotePlayer(p.id, p.name);
}

void requireNoGame() {
    if (dpSession()) runtimePanic("Multiplayer game already started");
}

net::Session& requireGame() {
    if (!dpSession()) runtimePanic("Multiplayer game not started");
    return *dpSession();
}

int startGame(int result) {
    clearPlayers();
    if (result == 0) return 0;
    enumNetPlayers();
    isHost = result == 2;
    return result;
}

int startNetGame() {
    requireNoGame();
    return startGame(dpStartDialog());
}

int hostNetGame(krStr* gameName) {
    const std::string name = krStr::take(gameName);
    requireNoGame();
    return startGame(dpHostGame(name));
}

int joinNetGame(krStr* gameName, krStr* ipAddress) {
    const std::string name = krStr::take(gameName);
    const std::string address = krStr::take(ipAddress);
    requireNoGame();
    return startGame(dpJoinGame(name, address));
}

void stopNetGame() {
    dpClose();
    clearPlayers();
}

int createNetPlayer(krStr* playerName) {
    const std::string name = krStr::take(playerName);
    net::Session& session = requireGame();
    const uint32_t id = session.createPlayer(name);
    if (!id) return 0;
    allPlayers.push_back(new krNetPlayer{id, name, false});
    lookup.clear();
    // Players that joined while this machine had none are queued now.
    if (allPlayers.size() == 1) enumNetPlayers();
    return static_cast<int>(id);
}

void deleteNetPlayer(int player) {
    net::Session& session = requireGame();
    krNetPlayer* p = findNetPlayer(static_cast<uint32_t>(player));
    if (!p) return;
    session.destroyPlayer(p->id);
    forget(p);
}

krStr* netPlayerName(int player) {
    if (player == 0) return krStr::make("<all>");
    krNetPlayer* p = findNetPlayer(static_cast<uint32_t>(player));
    return krStr::make(p ? p->name : std::string("<unknown>"));
}

int netPlayerLocal(int player) {
    krNetPlayer* p = findNetPlayer(static_cast<uint32_t>(player));
    return p && !p->remote;
}

void putU32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (8 * i));
}

uint32_t getU32(const char* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
    return v;
}

int sendNetMsg(int type, krStr* message, int fromPlayer, int toPlayer, int reliable) {
    const std::string text = krStr::take(message);
    net::Session& session = requireGame();
    const size_t needed = text.size() + kMsgHeader;
    if (needed > sendBuffer.size()) sendBuffer.assign(needed + needed / 2, 0);
    putU32(sendBuffer.data(), static_cast<uint32_t>(fromPlayer));
    putU32(sendBuffer.data() + 4, static_cast<uint32_t>(toPlayer));
    sendBuffer[8] = static_cast<char>(type);
    std::memcpy(sendBuffer.data() + kMsgHeader, text.data(), text.size());
    return session.send(static_cast<uint32_t>(fromPlayer), static_cast<uint32_t>(toPlayer),
                        std::string(sendBuffer.data(), needed), reliable != 0);
}

// Takes one event into the current message; the type stays 0 when the
// event gives the program nothing.
void takeEvent(const net::SessionEvent& e) {
    using Kind = net::SessionEvent::Kind;
    switch (e.kind) {
        case Kind::PlayerCreated:
            noteRemotePlayer(e.player, e.name);
            break;
        case Kind::PlayerDestroyed:
            if (krNetPlayer* p = findNetPlayer(e.player)) {
                forget(p);
                msgFrom = e.player;
                msgType = 101;
            }
            break;
        case Kind::SessionLost:
            msgType = 200;
            break;
        case Kind::HostMigrated:
            if (!isHost) {
                isHost = true;
                msgType = 102;
            }
            break;
        case Kind::Message: {
            if (e.data.size() < kMsgHeader) break;
            const uint32_t from = getU32(e.data.data());
            const uint32_t to = getU32(e.data.data() + 4);
            const int type = static_cast<signed char>(e.data[8]);
            krNetPlayer* sender = findNetPlayer(from);
            // The session vouches for the sending player; a header naming
            // another one, or a local player, is not delivered.
            if (from != e.player || (sender && !sender->remote) || type == 0) break;
            msgData = e.data.substr(kMsgHeader);
            msgFrom = from;
            msgTo = to;
            msgType = type;
            break;
        }
    }
}

int recvNetMsg() {
    net::Session& session = requireGame();
    msgData.clear();
    msgType = 0;
    msgFrom = 0xFFFFFFFFu;
    msgTo = 0;
    while (msgType == 0) {
        if (!unannounced.empty()) {
            msgFrom = unannounced.front()->id;
            unannounced.pop_front();
            msgType = 100;
            break;
        }
        std::optional<net::SessionEvent> e = session.poll();
        if (!e) return 0;
        takeEvent(*e);
    }
    return 1;
}

int netMsgType() {
    return msgType;
}

int netMsgFrom() {
    return static_cast<int>(msgFrom);
}

int netMsgTo() {
    return static_cast<int>(msgTo);
}

krStr* netMsgData() {
    return krStr::make(msgData);
}

}  // namespace

bool multiplay_create() {
    sendBuffer.assign(1024, 0);
    msgType = 0;
    msgFrom = 0xFFFFFFFFu;
    msgTo = 0;
    msgData.clear();
    isHost = false;
    dpInit();
    return true;
}

void multiplay_destroy() {
    dpClose();
    clearPlayers();
    dpShutdown();
    sendBuffer = {};
}

void multiplay_link(SymbolAdder add) {
    registerCommand<&startNetGame>(add, "%StartNetGame");
    registerCommand<&hostNetGame>(add, "%HostNetGame$game_name");
    registerCommand<&joinNetGame>(add, "%JoinNetGame$game_name$ip_address");
    registerCommand<&stopNetGame>(add, "StopNetGame");
    registerCommand<&createNetPlayer>(add, "%CreateNetPlayer$name");
    registerCommand<&deleteNetPlayer>(add, "DeleteNetPlayer%player");
    registerCommand<&netPlayerName>(add, "$NetPlayerName%player");
    registerCommand<&netPlayerLocal>(add, "%NetPlayerLocal%player");
    registerCommand<&sendNetMsg>(add, "%SendNetMsg%type$msg%from_player%to_player=0%reliable=1");
    registerCommand<&recvNetMsg>(add, "%RecvNetMsg");
    registerCommand<&netMsgType>(add, "%NetMsgType");
    registerCommand<&netMsgFrom>(add, "%NetMsgFrom");
    registerCommand<&netMsgTo>(add, "%NetMsgTo");
    registerCommand<&netMsgData>(add, "$NetMsgData");
}
