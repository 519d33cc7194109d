#pragma once
// Main's stream, the base of files, TCP and UDP sockets: the shared byte
// stream in one process-wide live set from construction to destruction, so
// that a handle can be checked before it is used.
#include <cstdint>

#include "shared/stream/byte_stream.h"

class krStream : public ByteStream {
public:
    krStream();
    virtual ~krStream();
};

// The stream a handle names when it is live, else null.
krStream* findStream(int handle);

// The live stream a handle names. An unknown handle is the runtime error
// "Stream does not exist" while the debug flag is set, else null.
krStream* checkStream(int handle);
