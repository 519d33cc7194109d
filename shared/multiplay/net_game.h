#pragma once
// The net game of both runtimes: the one session, the player records and
// the current message. receive() turns the session's events into messages
// in their order: remote players joining (100, those found in the game
// first), leaving (101), this machine becoming host (102) and the loss of
// the session (200). The command
// modules wrap it with their own strings and errors.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/net/session.h"

class NetGame {
public:
    // `fail` raises the runtime's error with the message; it does not return.
    explicit NetGame(void (*fail)(const char* message)) : fail_(fail) {}
    ~NetGame() { close(); }

    // Start and end of the command module: message buffers, no game.
    void open();
    void close();

    // "Multiplayer game already started" while a game runs.
    void requireNoGame();

    // The ways into a game. Results: 0 none, 1 joined, 2 created.
    // `betweenEvents` keeps the caller's windows serviced while the start
    // dialog is up; without a display the dialog answers 0 at once.
    int startDialog(const std::function<void()>& betweenEvents);
    int host(const std::string& name);
    int join(const std::string& name, const std::string& address);
    void stop();

    int createPlayer(const std::string& name);
    void deletePlayer(int32_t player);
    // "<all>" for 0, "<unknown>" for an id not known here.
    std::string playerName(int32_t player);
    int playerLocal(int32_t player);

    int send(int type, const std::string& text, int32_t from, int32_t to, bool reliable);
    // 1 when a message or announcement became the current message.
    int receive();
    int msgType() const { return msgType_; }
    int32_t msgFrom() const { return static_cast<int32_t>(msgFrom_); }
    int32_t msgTo() const { return static_cast<int32_t>(msgTo_); }
    const std::string& msgData() const { return msgData_; }

private:
    struct Player {
        uint32_t id;
        std::string name;
        bool remote;
    };

    host::net::Session& requireGame();
    int begin(int result, std::unique_ptr<host::net::Session> session);
    Player* find(uint32_t id);
    void forget(Player* p);
    void clearPlayers();
    void take(const host::net::SessionEvent& e);

    void (*fail_)(const char*);
    std::unique_ptr<host::net::Session> session_;
    std::vector<std::unique_ptr<Player>> players_;
    std::map<uint32_t, Player*> lookup_;
    std::vector<char> sendBuffer_;
    int msgType_ = 0;
    uint32_t msgFrom_ = 0xFFFFFFFFu;
    uint32_t msgTo_ = 0;
    std::string msgData_;
    bool isHost_ = false;
};
