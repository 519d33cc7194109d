// Main's binding of the TCP and UDP commands: objects in live sets, handles
// checked only while the debug flag is set.
#include <cstdint>
#include <set>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/sockets/socket_streams.h"
#include "shared/sockets/socket_commands.h"

namespace {

std::set<krUDPStream*> udpStreams;
std::set<krTCPStream*> tcpStreams;
std::set<krTCPServer*> tcpServers;

// The live object a handle names; else the runtime error while the debug
// flag is set, and null.
template <typename T>
T* lookUp(const std::set<T*>& live, int handle, const char* error) {
    auto it = live.find(reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle))));
    if (it != live.end()) return *it;
    if (debugMode) runtimePanic(error);
    return nullptr;
}

template <typename T>
int enter(std::set<T*>& live, T* object) {
    live.insert(object);
    return static_cast<int>(reinterpret_cast<uintptr_t>(object));
}

template <typename T>
void deleteAll(std::set<T*>& live) {
    while (!live.empty()) {
        T* object = *live.begin();
        live.erase(live.begin());
        delete object;
    }
}

struct MainSockets {
    using Text = MainText;
    static constexpr bool kZeroClosesNothing = false;

    static bool started() { return true; }

    static krUDPStream* udp(int handle) { return lookUp(udpStreams, handle, "UDP Stream does not exist"); }
    static krTCPStream* tcp(int handle) { return lookUp(tcpStreams, handle, "TCP Stream does not exist"); }
    static krTCPServer* server(int handle) { return lookUp(tcpServers, handle, "TCP Server does not exist"); }

    static int keep(krUDPStream* s) { return enter(udpStreams, s); }
    static int keep(krTCPStream* s) { return enter(tcpStreams, s); }
    static int keep(krTCPServer* s) { return enter(tcpServers, s); }
    static int keepAccepted(krTCPServer* server, int socket) {
        auto* stream = new krTCPStream(socket, server);
        server->accepted.insert(stream);
        return enter(tcpStreams, stream);
    }

    static void close(krUDPStream* s) {
        udpStreams.erase(s);
        delete s;
    }
    static void close(krTCPStream* s) {
        tcpStreams.erase(s);
        delete s;
    }
    static void close(krTCPServer* server) {
        tcpServers.erase(server);
        for (krTCPStream* s : server->accepted) tcpStreams.erase(s);
        delete server;
    }

    static void fail(const char* message) {
        if (debugMode) runtimePanic(message);
    }
};

}  // namespace

bool sockets_create() {
    startSockets();
    return true;
}

void sockets_destroy() {
    deleteAll(udpStreams);
    deleteAll(tcpStreams);
    deleteAll(tcpServers);
}

void sockets_link(SymbolAdder add) {
    SocketCommands<MainSockets>::link(add);
}
