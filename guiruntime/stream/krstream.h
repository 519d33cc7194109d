#pragma once
// The byte stream of Launcher: files, processes and sockets implement it.
#include <cstdint>

#include "guiruntime/object/krresource.h"

class KRStream : public KRResource {
public:
    virtual int read(char* buffer, int count) = 0;         // bytes read
    virtual int write(const char* buffer, int count) = 0;  // bytes written
    virtual int avail() = 0;                               // readable without waiting
    virtual int eof() = 0;                                 // non-zero at the end or on error
};

// "Invalid <word> handle" unless the handle is a live stream.
KRStream* castStream(int32_t handle, const char* word);

// The handle of a new file, listing or process stream for the program. The
// commands that make them have no driver module of their own, so the string
// module owns them: stopping the modules at the end of a run closes what the
// program left open.
int32_t programHandle(KRResource* object);
