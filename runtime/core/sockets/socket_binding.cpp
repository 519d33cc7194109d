// Main's binding of the TCP and UDP commands: objects in live sets, handles
// checked only while the debug flag is set.
#include <cstdint>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/sockets/socket_streams.h"
#include "shared/handles/handle_registry.h"
#include "shared/sockets/socket_commands.h"

namespace {

HandleRegistry<krUDPStream> udpStreams;
HandleRegistry<krTCPStream> tcpStreams;
HandleRegistry<krTCPServer> tcpServers;

// The handle is the object's address as an int, so it leads back to the object only while
// addresses fit in 32 bits.
template <typename T>
int enter(HandleRegistry<T>& live, T* object) {
    live.insert(object);
    return static_cast<int>(reinterpret_cast<uintptr_t>(object));
}

struct MainSockets {
    using Text = MainText;
    static constexpr bool kZeroClosesNothing = false;

    static bool started() { return true; }

    static krUDPStream* udp(int handle) { return udpStreams.check(handle, "UDP Stream does not exist"); }
    static krTCPStream* tcp(int handle) { return tcpStreams.check(handle, "TCP Stream does not exist"); }
    static krTCPServer* server(int handle) { return tcpServers.check(handle, "TCP Server does not exist"); }

    static int keep(krUDPStream* s) { return enter(udpStreams, s); }
    static int keep(krTCPStream* s) { return enter(tcpStreams, s); }
    static int keep(krTCPServer* s) { return enter(tcpServers, s); }
    // An accepted stream is in two sets: the server's, which decides who deletes it, and the live
    // set, which makes its handle valid.
    static int keepAccepted(krTCPServer* server, int socket) {
        auto* stream = new krTCPStream(socket, server);
        server->accepted.insert(stream);
        return enter(tcpStreams, stream);
    }

    static void close(krUDPStream* s) {
        udpStreams.erase(s);
        delete s;
    }
    // The destructor also takes the stream out of its server's accepted set, so the server won't
    // delete it a second time.
    static void close(krTCPStream* s) {
        tcpStreams.erase(s);
        delete s;
    }
    static void close(krTCPServer* server) {
        tcpServers.erase(server);
        // Deleting the server deletes these streams, so their handles must leave the live set
        // first.
        for (krTCPStream* s : server->accepted) tcpStreams.erase(s);
        delete server;
    }

    // Without the debug flag this returns, and the caller carries on.
    static void fail(const char* message) {
        if (debugMode) runtimePanic(message);
    }
};

}  // namespace

bool sockets_create() {
    startSockets();
    return true;
}

// Streams go before servers: a server deletes its accepted streams, which would leave deleted
// objects in tcpStreams.
void sockets_destroy() {
    udpStreams.freeAll();
    tcpStreams.freeAll();
    tcpServers.freeAll();
}

void sockets_link(SymbolAdder add) {
    SocketCommands<MainSockets>::link(add);
}
