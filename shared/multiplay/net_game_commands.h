#pragma once
// The net game commands of both runtimes over the one NetGame. The binding B
// gives the string type (Text), the runtime error (fail, which does not
// return) and whether the start dialog keeps the host's window serviced
// (kServiceWindowInDialog); the host's own idle calls around the dialog go
// through the host services.
#include <functional>

#include "shared/multiplay/net_game.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"

template <class B>
struct NetGameCommands {
    using Str = typename B::Text::Str;

    static inline NetGame game{&B::fail};

    // Start and end of the runtime's command module.
    static void open() { game.open(); }
    static void close() { game.close(); }

    static void idleHost() {
        if (activeHost) activeHost->idle();
    }

    static int startNetGame() {
        game.requireNoGame();
        idleHost();
        const int result = game.startDialog(B::kServiceWindowInDialog ? &idleHost : std::function<void()>{});
        if (activeHost) {
            activeHost->asyncRun();
            activeHost->idle();
        }
        return result;
    }

    static int hostNetGame(Str* gameName) { return game.host(B::Text::take(gameName)); }

    static int joinNetGame(Str* gameName, Str* ipAddress) {
        const std::string name = B::Text::take(gameName);
        return game.join(name, B::Text::take(ipAddress));
    }

    static void stopNetGame() { game.stop(); }

    static int createNetPlayer(Str* playerName) { return game.createPlayer(B::Text::take(playerName)); }

    static void deleteNetPlayer(int player) { game.deletePlayer(player); }

    static Str* netPlayerName(int player) { return B::Text::make(game.playerName(player)); }

    static int netPlayerLocal(int player) { return game.playerLocal(player); }

    static int sendNetMsg(int type, Str* message, int fromPlayer, int toPlayer, int reliable) {
        return game.send(type, B::Text::take(message), fromPlayer, toPlayer, reliable != 0);
    }

    static int recvNetMsg() { return game.receive(); }
    static int netMsgType() { return game.msgType(); }
    static int netMsgFrom() { return game.msgFrom(); }
    static int netMsgTo() { return game.msgTo(); }
    static Str* netMsgData() { return B::Text::make(game.msgData()); }

    static void link(SymbolAdder add) {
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
};
