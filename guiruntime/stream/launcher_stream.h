#pragma once
// The byte stream of Launcher: the shared byte stream as a resource. Files,
// processes and sockets implement it.
#include <cstdint>

#include "guiruntime/object/krresource.h"
#include "shared/stream/byte_stream.h"

class KRStream : public KRResource, public ByteStream {};

// "Invalid <word> handle" unless the handle is a live stream.
KRStream* castStream(int32_t handle, const char* word);

// The handle of a new file, listing or process stream for the program. The
// commands that make them have no driver module of their own, so the string
// module owns them: stopping the modules at the end of a run closes what the
// program left open.
int32_t programHandle(KRResource* object);
