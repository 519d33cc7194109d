// The net game of Launcher: the module "Win32DPNetGame" and its commands over
// the net game that Main shares. The session layer is linked in, so starting
// the module cannot fail; the start dialog runs at once, with nothing of the
// runtime's to service around it.
#include <string>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/run/run_step.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/string/krstring.h"
#include "shared/multiplay/net_game.h"
#include "shared/run/command_thunk.h"

namespace {

// Passes the net game commands on to one NetGame object and ties its opening and closing to a
// module. The wrappers turn runtime strings into C++ strings and back, and the registration at the
// end binds each to its signature. The game reports errors through failGame, which hands the
// message over as an argument, so a percent sign in it is not read as a format.
[[noreturn]] void failGame(const char* message) {
    raiseError("%s", message);
}

NetGame game(&failGame);

int startNetGame() {
    return game.startDialog({});
}

int hostNetGame(KRString* name) {
    return game.host(name->str());
}

int joinNetGame(KRString* name, KRString* address) {
    return game.join(name->str(), address->str());
}

void stopNetGame() {
    game.stop();
}

int createNetPlayer(KRString* name) {
    return game.createPlayer(name->str());
}

void deleteNetPlayer(int player) {
    game.deletePlayer(player);
}

KRString* netPlayerName(int player) {
    return KRString::make(game.playerName(player));
}

int netPlayerLocal(int player) {
    return game.playerLocal(player);
}

int sendNetMsg(int type, KRString* message, int fromPlayer, int toPlayer, int reliable) {
    // Commands pass flags as int, so any value but 0 asks for reliable sending; the signature
    // makes 1 the default.
    return game.send(type, message->str(), fromPlayer, toPlayer, reliable != 0);
}

int recvNetMsg() {
    // The four readers that follow take no message argument, so what they report depends on the
    // state of the shared game alone.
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

KRString* netMsgData() {
    return KRString::make(game.msgData());
}

class Win32DPNetGame final : public KRModule {
public:
    // Without a subsystem this is a plain module, started by startPlainModules and stopped by
    // stopPlainModules.
    Win32DPNetGame() { init("Win32DPNetGame", nullptr, nullptr); }
    bool startup() override {
        game.open();
        return true;
    }
    // KRModule::stop calls this only on a started module, so a close always follows an open.
    void shutdown() override { game.close(); }
};

}  // namespace

KRModule& netGameModule() {
    // Constructed on the first call, which also links it into the module list; later calls return
    // the same instance.
    static Win32DPNetGame module;
    return module;
}

void registerNetGameCommands(SymbolAdder add) {
    registerCommand<startNetGame>(add, "%StartNetGame");
    registerCommand<hostNetGame>(add, "%HostNetGame$game_name");
    registerCommand<joinNetGame>(add, "%JoinNetGame$game_name$ip_address");
    registerCommand<stopNetGame>(add, "StopNetGame");
    registerCommand<createNetPlayer>(add, "%CreateNetPlayer$name");
    registerCommand<deleteNetPlayer>(add, "DeleteNetPlayer%player");
    registerCommand<netPlayerName>(add, "$NetPlayerName%player");
    registerCommand<netPlayerLocal>(add, "%NetPlayerLocal%player");
    registerCommand<sendNetMsg>(add, "%SendNetMsg%type$msg%from_player%to_player=0%reliable=1");
    registerCommand<recvNetMsg>(add, "%RecvNetMsg");
    registerCommand<netMsgType>(add, "%NetMsgType");
    registerCommand<netMsgFrom>(add, "%NetMsgFrom");
    registerCommand<netMsgTo>(add, "%NetMsgTo");
    registerCommand<netMsgData>(add, "$NetMsgData");
}
