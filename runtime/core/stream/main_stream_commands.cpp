// Main's binding of the stream commands. The module keeps no state; streams
// belong to the modules that make them.
#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/stream/main_stream.h"
#include "shared/stream/stream_commands.h"

namespace {

struct MainStreams {
    using Text = MainText;
    static constexpr TextReadRule kTextRead{true, 0};
    static krStream* stream(int handle) { return checkStream(handle); }
    [[noreturn]] static void illegalBufferSize() { runtimePanic("Illegal buffer size"); }
};

}  // namespace

bool stream_create() {
    return true;
}

void stream_destroy() {}

void stream_link(SymbolAdder add) {
    StreamCommands<MainStreams>::link(add);
}
