// The multiplay command module: the net game's commands over the shared
// net game, with the platform runtime's window serviced around the start
// dialog.
#include <string>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "shared/multiplay/net_game.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"

namespace {

// The one net game behind all these commands; it is given runtimePanic to report errors, which
// throws and so does not return to the caller.
NetGame game(&runtimePanic);

// Does nothing while no host is active; also passed to the start dialog as its callback.
void idleRuntime() {
    if (activeHost) activeHost->idle();
}

int startNetGame() {
    // The check comes before the dialog, so the dialog is not opened if the check raises an error.
    game.requireNoGame();
    idleRuntime();
    // The runtime window keeps being serviced while the dialog is up.
    const int result = game.startDialog(idleRuntime);
    // The host is looked up again after the dialog, and is left alone if there is none.
    if (activeHost) {
        activeHost->asyncRun();
        activeHost->idle();
    }
    return result;
}

int hostNetGame(krStr* gameName) {
    return game.host(krStr::take(gameName));
}

int joinNetGame(krStr* gameName, krStr* ipAddress) {
    // The name is taken in its own statement, so the two arguments are freed in a fixed order,
    // both before join runs.
    const std::string name = krStr::take(gameName);
    return game.join(name, krStr::take(ipAddress));
}

void stopNetGame() {
    game.stop();
}

int createNetPlayer(krStr* playerName) {
    return game.createPlayer(krStr::take(playerName));
}

void deleteNetPlayer(int player) {
    game.deletePlayer(player);
}

krStr* netPlayerName(int player) {
    // The name is put in a new string that the program owns and frees.
    return krStr::make(game.playerName(player));
}

int netPlayerLocal(int player) {
    return game.playerLocal(player);
}

int sendNetMsg(int type, krStr* message, int fromPlayer, int toPlayer, int reliable) {
    // Any nonzero value counts as reliable: 1 and -1 both pass true.
    return game.send(type, krStr::take(message), fromPlayer, toPlayer, reliable != 0);
}

int recvNetMsg() {
    return game.receive();
}

int netMsgType() {
    return game.msgType();
}

int netMsgFrom() {
    return game.msgFrom();
}

int netMsgTo() {
    return game.msgTo();
}

krStr* netMsgData() {
    // The program gets its own string object and may free it without touching the net game.
    return krStr::make(game.msgData());
}

}  // namespace

bool multiplay_create() {
    game.open();
    return true;
}

void multiplay_destroy() {
    game.close();
}

// In a signature, % stands for an int and $ for a string, first for the result and then for each
// parameter. "$NetPlayerName%player" returns a string and takes an int, while "StopNetGame" has
// neither. A signature must match its function, because the two are paired only here.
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
