// Launcher's binding of the stream commands: every stream handle is checked.
// Strings trust the length they read (up to the shared bound): reading goes
// on past short reads, and bytes that never arrive read as zero, at most
// 1 MiB of them, so a damaged length cannot make a huge string.
#include <cstdint>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/stream/launcher_stream.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/stream/stream_commands.h"

KRStream* castStream(int32_t handle, const char* word) {
    return castHandle<KRStream>(handle, word);
}

int32_t programHandle(KRResource* object) {
    stringModule().addResource(object);
    return handleOf(object);
}

namespace {

struct LauncherStreams {
    using Text = LauncherText;
    static constexpr TextReadRule kTextRead{false, 1 << 20};
    static KRStream* stream(int handle) { return castStream(handle, "Stream"); }
    [[noreturn]] static void illegalBufferSize() { raiseError("Illegal CopyStream buffer size"); }
};

}  // namespace

void registerStreamCommands(SymbolAdder add) {
    StreamCommands<LauncherStreams>::link(add);
}
