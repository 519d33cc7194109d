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
