// Launcher's binding of the TCP and UDP commands, and the module "KRTcpIp"
// that starts sockets. Every handle is checked at every call; closing
// releases.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/net/tcpip_streams.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/sockets/socket_commands.h"

namespace {

// Fits the shared socket commands to Launcher by giving them its handles, its error call and a
// started flag, and defines the module that sets and clears this flag. The command template
// reaches all of it through static members, so no adapter object exists.
bool started = false;

struct LauncherSockets {
    using Text = LauncherText;
    static constexpr bool kZeroClosesNothing = true;

    // The colons are needed: inside the struct the bare name means this function, which would
    // convert to true.
    static bool started() { return ::started; }

    static UDPStream* udp(int handle) { return castHandle<UDPStream>(handle, "UDP Stream"); }
    static TCPStream* tcp(int handle) { return castHandle<TCPStream>(handle, "TCP Stream"); }
    static TCPServer* server(int handle) { return castHandle<TCPServer>(handle, "TCP Server"); }

    static int keep(KRObject* object) { return handleOf(object); }
    static int keepAccepted(TCPServer* server, int socket) {
        auto* stream = new TCPStream(socket);
        // Ties the stream to its server, so that releasing the server releases the stream too.
        server->addDependant(stream);
        return handleOf(stream);
    }

    static void close(KRObject* object) { KRObject::release(object); }

    [[noreturn]] static void fail(const char* message) { raiseError("%s", message); }
};

class TCPIPModule final : public KRModule {
public:
    TCPIPModule() { init("KRTcpIp", nullptr, nullptr); }
    bool startup() override {
        startSockets();
        // Set after startSockets, so the flag stays false if that call raises an error.
        started = true;
        return started;
    }
    void shutdown() override { started = false; }
};

}  // namespace

KRModule& tcpIpModule() {
    static TCPIPModule module;
    return module;
}

void registerTcpIpCommands(SymbolAdder add) {
    SocketCommands<LauncherSockets>::link(add);
}
